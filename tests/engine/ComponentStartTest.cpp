// When a component added at run time gets its Start and first Update: in
// step 4 of the same frame when it is added before step 4 (here, by a physics
// notice of step 2), in step 4 of the next frame when it is added in step 4
// or later (a Start, an Update, a routine, a LateUpdate). docs/engine.md ("One
// frame") states the rule these cases pin.
#include <ostream>
#include <string>

#include "engine/physics/SphereCollider.h"
#include "tests/engine/EngineTestKit.h"

namespace pool::test {
namespace {

// The component added at run time: notes the frames of its Start and first Update.
class Probe : public Component {
public:
    int startFrame = 0;
    int firstUpdateFrame = 0;
    void Start() override { startFrame = engine().Time().frameCount; }
    void Update() override {
        if (firstUpdateFrame == 0) firstUpdateFrame = engine().Time().frameCount;
    }
};

enum class AddedIn { contactNotice, start, update, routine, lateUpdate };

// Adds one Probe to its object from the hook `when` names, in frame 2 (or, from
// Start, in frame 1, the frame the spawner itself starts).
class Spawner : public Component {
public:
    AddedIn when = AddedIn::update;
    int spawnFrame = 0;
    Handle<Probe> probe;

    void Start() override {
        if (when == AddedIn::start) Spawn();
        // Created at t = 1/60 (frame 1), due at t = 2/60: step 5 of frame 2.
        if (when == AddedIn::routine) After(kFrame, [this] { Spawn(); });
    }
    void Update() override {
        if (when == AddedIn::update && engine().Time().frameCount == 2) Spawn();
    }
    void LateUpdate() override {
        if (when == AddedIn::lateUpdate && engine().Time().frameCount == 2) Spawn();
    }
    void OnCollisionEnter(const Collision&) override {
        if (when == AddedIn::contactNotice) Spawn();
    }

private:
    void Spawn() {
        spawnFrame = engine().Time().frameCount;
        probe = gameObject().AddComponent<Probe>();
    }
};

struct Case {
    const char* name;
    AddedIn when;
    int framesLater;  // between the frame of the add and the probe's Start and first Update
};
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class ComponentStart : public testing::TestWithParam<Case> {};

TEST_P(ComponentStart, StartsInTheFrameOfTheAddOnlyWhenAddedBeforeTheUpdatePhase) {
    const Case& c = GetParam();
    EngineKit kit;
    GameObject* ball = kit.scene().CreateObject("Ball");
    auto* ballCollider = ball->AddComponent<SphereCollider>();
    auto* spawner = ball->AddComponent<Spawner>();
    spawner->when = c.when;
    auto* cushionCollider = kit.scene().CreateObject("Cushion")->AddComponent<SphereCollider>();
    kit.Run();  // frame 1: everything above starts
    // The contact reaches the spawner in step 2 of frame 2.
    kit.physics.QueueContact(ballCollider->colliderId(), cushionCollider->colliderId(), true);
    kit.Run(3);

    ASSERT_NE(spawner->spawnFrame, 0) << "the probe was never added";
    Probe* probe = spawner->probe.Get();
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(probe->startFrame, spawner->spawnFrame + c.framesLater);
    EXPECT_EQ(probe->firstUpdateFrame, spawner->spawnFrame + c.framesLater);
}

INSTANTIATE_TEST_SUITE_P(WhereTheComponentIsAdded, ComponentStart,
                         testing::Values(Case{"PhysicsNotice", AddedIn::contactNotice, 0},
                                         Case{"Start", AddedIn::start, 1}, Case{"Update", AddedIn::update, 1},
                                         Case{"Routine", AddedIn::routine, 1},
                                         Case{"LateUpdate", AddedIn::lateUpdate, 1}),
                         [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace pool::test
