#include "engine/StaticState.h"
#include "tests/engine/EngineTestKit.h"

namespace pool::test {
namespace {

class Holder : public Component {
public:
    static inline Holder* instance = nullptr;
    static inline int wage = 0;
    static inline const bool kReset = StaticState::Register([] {
        instance = nullptr;
        wage = 0;
    });
    void Awake() override { instance = this; }
};

TEST(StaticState, ResetAllReturnsClassWideValuesToTheirStart) {
    EngineKit kit;
    kit.scene().CreateObject("Holder")->AddComponent<Holder>();
    Holder::wage = 500;
    ASSERT_NE(Holder::instance, nullptr);
    StaticState::ResetAll();
    EXPECT_EQ(Holder::instance, nullptr);
    EXPECT_EQ(Holder::wage, 0);
    EXPECT_TRUE(Holder::kReset);
}

}  // namespace
}  // namespace pool::test
