/*
 * Runs the 3D physics components on the headless rig with a ball over a flat cloth. BuildTable
 * makes the scene, each test then changes a body, transform or object and runs frames, and the
 * outcome is read from transforms, raycasts and the Counter on each object. Most checks allow a
 * tolerance because they look at simulated motion.
 */
#include "testing/HeadlessRig.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "tests/engine/EngineTestKit.h"

namespace pool::test {
namespace {

class Counter : public Component {
public:
    int enters = 0, exits = 0, triggerEnters = 0, triggerExits = 0;
    // Shared by the collision and trigger callbacks, so it names whichever object was entered last
    // by either route.
    std::string lastOther;
    void OnCollisionEnter(const Collision& c) override {
        ++enters;
        lastOther = c.gameObject->name;
    }
    void OnCollisionExit(const Collision&) override { ++exits; }
    void OnTriggerEnter(Collider& other) override {
        ++triggerEnters;
        lastOther = other.gameObject().name;
    }
    void OnTriggerExit(Collider&) override { ++triggerExits; }
};

// Borrowed pointers to objects that live in the scene; they are valid only while the rig exists
// and the object has not been destroyed.
struct Table {
    GameObject* cloth;
    GameObject* ball;
    RigidBody* body;
    Counter* ballCounter;
    Counter* clothCounter;
};

Table BuildTable(Scene& s, Vector3 ballAt) {
    Table t;
    t.cloth = s.CreateObject("Cloth");
    t.cloth->AddComponent<BoxCollider>()->SetSize({20, 1, 20});
    // The cloth is 1 thick, so a centre at -0.5 puts its top at y = 0 and a resting ball of radius
    // 0.5 has its centre at y = 0.5.
    t.cloth->transform.SetPosition({0, -0.5f, 0});
    t.clothCounter = t.cloth->AddComponent<Counter>();
    t.ball = s.CreateObject("Ball");
    t.ball->tag = "Ball";
    t.ball->transform.SetPosition(ballAt);
    t.body = t.ball->AddComponent<RigidBody>();
    t.ball->AddComponent<SphereCollider>()->SetRadius(0.5f);
    t.ballCounter = t.ball->AddComponent<Counter>();
    return t;
}

TEST(PhysicsComponents, BallDroppedOnTheClothBeginsContactOnceForEachAndRestsOnIt) {
    headless::HeadlessRig rig;
    Table t = BuildTable(rig.scene(), {0, 2, 0});
    rig.RunSeconds(2.0f);
    // Exactly one enter on each side: staying in contact through the remaining frames must not
    // report it again.
    EXPECT_EQ(t.ballCounter->enters, 1);
    EXPECT_EQ(t.clothCounter->enters, 1);
    EXPECT_EQ(t.ballCounter->lastOther, "Cloth");
    EXPECT_NEAR(t.ball->transform.position().y, 0.5f, 0.05f);
}

TEST(PhysicsComponents, VelocitySetOnARestingBallTakesEffectAtOnceAndMovesTheTransform) {
    headless::HeadlessRig rig;
    Table t = BuildTable(rig.scene(), {0, 0.5f, 0});
    rig.RunFrames(10);
    t.body->SetVelocity({3, 0, 0});
    // Read back before another frame is run, so the setter may not defer the change to the next
    // step.
    EXPECT_NEAR(t.body->velocity().x, 3.0f, 1e-4f);
    rig.RunSeconds(0.5f);
    // Unhindered travel would be 3 * 0.5 = 1.5 units; the lower bound leaves room for slowing on
    // the cloth.
    EXPECT_GT(t.ball->transform.position().x, 0.8f);
}

TEST(PhysicsComponents, SettingTheWorldPositionTeleportsTheBody) {
    headless::HeadlessRig rig;
    Table t = BuildTable(rig.scene(), {0, 0.5f, 0});
    rig.RunFrames(5);
    // The target is still above the cloth, which reaches 10 units from the centre along x and z,
    // so the ball has support after the move.
    t.ball->transform.SetPosition({4, 0.5f, -3});
    rig.RunFrames(1);
    EXPECT_NEAR(t.ball->transform.position().x, 4.0f, 0.01f);
    EXPECT_NEAR(t.ball->transform.position().z, -3.0f, 0.01f);
}

TEST(PhysicsComponents, KinematicBallIgnoresGravityUntilMadeDynamicAgain) {
    headless::HeadlessRig rig;
    Table t = BuildTable(rig.scene(), {0, 3, 0});
    t.body->SetKinematic(true);
    rig.RunSeconds(0.5f);
    EXPECT_NEAR(t.ball->transform.position().y, 3.0f, 1e-4f);
    // The ball must start falling again without being recreated, and end at its resting height.
    t.body->SetKinematic(false);
    rig.RunSeconds(2.0f);
    EXPECT_NEAR(t.ball->transform.position().y, 0.5f, 0.05f);
}

TEST(PhysicsComponents, TriggerVolumeReportsEnterAndExitToBothSidesAndDeactivationRemovesTheBody) {
    headless::HeadlessRig rig;
    Table t = BuildTable(rig.scene(), {-3, 0.5f, 0});
    GameObject* pocket = rig.scene().CreateObject("Pocket");
    auto* box = pocket->AddComponent<BoxCollider>();
    box->SetSize({1, 1, 1});
    box->SetTrigger(true);
    // The pocket spans x from -0.5 to 0.5. The ball, radius 0.5, starts to overlap it at about x =
    // -1 and is clear at about x = 1, a 4 unit run from its start at -3.
    pocket->transform.SetPosition({0, 0.5f, 0});
    auto* pocketCounter = pocket->AddComponent<Counter>();
    rig.RunFrames(2);
    t.body->SetVelocity({6, 0, 0});
    rig.RunSeconds(1.5f);
    EXPECT_EQ(pocketCounter->triggerEnters, 1);
    EXPECT_EQ(pocketCounter->triggerExits, 1);
    EXPECT_EQ(t.ballCounter->triggerEnters, 1);
    // Holds only if the ball began no new contact with the cloth after entering the pocket, as
    // that would overwrite the name.
    EXPECT_EQ(t.ballCounter->lastOther, "Pocket");

    platform::BodyId before = t.body->bodyId();
    EXPECT_NE(before, 0u);
    t.ball->SetActive(false);
    // An id of 0 means there is no body. It is dropped within SetActive(false), whereas after
    // reactivation a frame is run before a new id is expected.
    EXPECT_EQ(t.body->bodyId(), 0u);
    t.ball->SetActive(true);
    rig.RunFrames(1);
    EXPECT_NE(t.body->bodyId(), 0u);
}

TEST(PhysicsComponents, RaycastReturnsTheFirstSolidColliderItsObjectAndTag) {
    headless::HeadlessRig rig;
    Table t = BuildTable(rig.scene(), {3, 0.5f, 0});
    rig.RunFrames(1);
    RaycastHit hit;
    // The negative length does not cut the ray short: the hit is 5.5 units away, at the ball's
    // near side, 3 - 0.5 = 2.5.
    ASSERT_TRUE(rig.engine().Physics().Raycast({-3, 0.5f, 0}, {1, 0, 0}, -1.0f, hit));
    EXPECT_EQ(hit.gameObject, t.ball);
    EXPECT_EQ(hit.gameObject->tag, "Ball");
    EXPECT_NEAR(hit.point.x, 2.5f, 0.02f);
    // The same start facing away finds nothing; the cloth's top is 0.5 below the ray.
    EXPECT_FALSE(rig.engine().Physics().Raycast({-3, 0.5f, 0}, {-1, 0, 0}, 50.0f, hit));
}

TEST(PhysicsComponents, DestroyingABallRemovesItFromTheWorld) {
    headless::HeadlessRig rig;
    Table t = BuildTable(rig.scene(), {3, 0.5f, 0});
    rig.RunFrames(1);
    rig.scene().Destroy(t.ball);
    rig.RunFrames(1);
    RaycastHit hit;
    // The ray is the one that would meet the ball at x = 2.5, so a miss shows its collider has
    // gone too.
    EXPECT_FALSE(rig.engine().Physics().Raycast({-3, 0.5f, 0}, {1, 0, 0}, -1.0f, hit));
}

}  // namespace
}  // namespace pool::test
