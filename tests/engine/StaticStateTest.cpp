#include "engine/StaticState.h"

#include <vector>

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
}

// A reset may rely on one registered before it (a class reset after the
// class it points into), and a test resets between every case.
TEST(StaticState, ResetsRunInRegistrationOrderAtEveryResetAll) {
    static std::vector<int> ran;
    size_t before = StaticState::Count();
    StaticState::Register([] { ran.push_back(1); });
    StaticState::Register([] { ran.push_back(2); });
    EXPECT_EQ(StaticState::Count(), before + 2);
    StaticState::ResetAll();
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));
    StaticState::ResetAll();
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 1, 2}));
}

}  // namespace
}  // namespace pool::test
