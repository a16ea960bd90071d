#include <gtest/gtest.h>

#include "testing/HeadlessRig.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/SceneManager.h"
#include "engine/StaticState.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "shot/FixRotation.h"

namespace pool::test {
namespace {

// Turns its object a little in the given step of every frame.
class Spinner : public Component {
public:
    static constexpr int kUpdateOrder = 50;
    bool late = false;
    void Update() override {
        if (!late) transform().Rotate({0.0f, 7.0f, 3.0f});
    }
    void LateUpdate() override {
        if (late) transform().Rotate({5.0f, 11.0f, 0.0f});
    }
};

float AngleBetween(Quaternion a, Quaternion b) {
    Vector3 x = a * Vector3{1, 0, 0};
    Vector3 y = b * Vector3{1, 0, 0};
    Vector3 u = a * Vector3{0, 1, 0};
    Vector3 v = b * Vector3{0, 1, 0};
    return Vector3::Distance(x, y) + Vector3::Distance(u, v);
}

TEST(FixRotation, ChildKeepsItsCreationRotationAtTheEndOfEveryFrameWhateverTurnsItsParent) {
    enum class Turn { update, lateUpdate, physics };
    for (Turn turn : {Turn::update, Turn::lateUpdate, Turn::physics}) {
        StaticState::ResetAll();
        headless::HeadlessRig rig;
        Quaternion start = Quaternion::Euler({0.0f, 30.0f, 0.0f});
        rig.engine().Scenes().Register("Spin", [&](Scene& s) {
            GameObject* parent = s.CreateObject("Parent");
            // Created after the child's FixRotation, so a late turn runs after it in creation order.
            GameObject* child = s.CreateObject("Sign", parent);
            child->transform.SetRotation(start);
            child->AddComponent<FixRotation>();
            if (turn == Turn::physics) {
                auto* body = parent->AddComponent<RigidBody>();
                body->SetAngularDrag(0.0f);
                parent->AddComponent<SphereCollider>()->SetRadius(0.5f);
            } else {
                parent->AddComponent<Spinner>()->late = turn == Turn::lateUpdate;
            }
        });
        rig.engine().Scenes().LoadSceneNow("Spin");
        rig.RunFrames(1);
        GameObject* parent = rig.scene().Find("Parent");
        if (turn == Turn::physics) parent->GetComponent<RigidBody>()->SetAngularVelocity({3.0f, 5.0f, 1.0f});
        Quaternion parentBefore = parent->transform.rotation();
        for (int frame = 0; frame < 5; ++frame) {
            rig.RunFrames(1);
            EXPECT_LT(AngleBetween(rig.scene().Find("Sign")->transform.rotation(), start), 1e-4f)
                << "turn kind " << static_cast<int>(turn) << ", frame " << frame;
        }
        EXPECT_GT(AngleBetween(parent->transform.rotation(), parentBefore), 0.1f) << static_cast<int>(turn);
    }
}

}  // namespace
}  // namespace pool::test
