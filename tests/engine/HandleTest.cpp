/*
 * Checks that a Handle goes empty once its target is destroyed, so that code can keep a list of
 * handles across frames and test each entry before use. It also covers comparison, conversion to a
 * base type and the reuse of freed storage.
 */
#include "tests/engine/EngineTestKit.h"

namespace pool::test {
namespace {

class Ball : public Component {
public:
    int number = 0;
};

TEST(Handles, ListTakenAtStartSkipsEntriesDestroyedLater) {
    EngineKit kit;
    std::vector<Handle<Ball>> balls;
    for (int i = 1; i <= 4; ++i) {
        auto* b = kit.scene().CreateObject("Ball " + std::to_string(i))->AddComponent<Ball>();
        b->number = i;
        balls.push_back(b);
    }
    kit.Run();
    // Entry 1 loses its whole object and entry 3 just its component; both handles must go empty,
    // leaving the balls numbered 1 and 3.
    kit.scene().Destroy(&balls[1]->gameObject());
    kit.scene().Destroy(balls[3].Get());
    kit.Run();

    std::vector<int> live;
    for (const auto& h : balls)
        if (Ball* b = h.Get()) live.push_back(b->number);
    EXPECT_EQ(live, (std::vector<int>{1, 3}));
    EXPECT_NE(kit.scene().Find("Ball 4"), nullptr);  // only its component went
}

TEST(Handles, EmptyDefaultComparableAndConvertibleToABase) {
    EngineKit kit;
    Handle<Ball> none;
    EXPECT_FALSE(none);
    auto* ball = kit.scene().CreateObject("Ball")->AddComponent<Ball>();
    Handle<Ball> a = ball, b = ball;
    Handle<Component> base = a;
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a == none);
    EXPECT_EQ(base.Get(), static_cast<Component*>(ball));
    EXPECT_EQ(ball->Self().Get(), static_cast<Component*>(ball));
}

TEST(Handles, SlotReusedByANewObjectDoesNotReviveAnOldHandle) {
    EngineKit kit;
    Handle<GameObject> old = kit.scene().CreateObject("Old");
    kit.scene().Destroy(old.Get());
    kit.Run();
    // The new object may take the freed slot. Its id still differs from the old handle's, which
    // keeps that handle empty.
    GameObject* fresh = kit.scene().CreateObject("Fresh");
    EXPECT_FALSE(old);
    EXPECT_NE(old.Id(), fresh->Id());
}

}  // namespace
}  // namespace pool::test
