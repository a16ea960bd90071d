/*
 * Checks the transform hierarchy: world poses derived through a parent, local poses derived back
 * from world ones, reparenting, and activity inherited from a parent. Each test builds a small
 * tree in a fresh scene and compares it with poses worked out by hand.
 */
#include <cmath>

#include "engine/Transform.h"
#include "tests/engine/EngineTestKit.h"

namespace pool::test {
namespace {

// Compares with a tolerance, because rotation through sines and cosines leaves small rounding
// errors.
void ExpectNear(Vector3 a, Vector3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

TEST(Transform, ChildWorldPoseFollowsParentPositionRotationAndScale) {
    EngineKit kit;
    GameObject* parent = kit.scene().CreateObject("Parent");
    parent->transform.SetPosition({10, 0, 0});
    parent->transform.SetEulerAngles({0, 90, 0});
    parent->transform.SetLocalScale({2, 2, 2});
    GameObject* child = kit.scene().CreateObject("Child", parent);
    child->transform.SetLocalPosition({1, 0, 0});
    // +90 about y turns +x into -z.
    ExpectNear(child->transform.position(), {10, 0, -2});
    ExpectNear(child->transform.lossyScale(), {2, 2, 2});
    ExpectNear(child->transform.eulerAngles(), {0, 90, 0});

    child->transform.SetPosition({10, 0, 4});
    // The world offset from the parent is (0, 0, 4). Undoing the turn gives (-4, 0, 0), and
    // dividing by the scale of 2 gives (-2, 0, 0).
    ExpectNear(child->transform.localPosition(), {-2, 0, 0});
    ExpectNear(parent->transform.LocalToWorldMatrix().TransformPoint({1, 0, 0}), {10, 0, -2});
}

TEST(Transform, SetParentKeepsTheWorldPoseOrTheLocalPose) {
    EngineKit kit;
    GameObject* parent = kit.scene().CreateObject("Parent");
    parent->transform.SetPosition({5, 0, 5});
    GameObject* a = kit.scene().CreateObject("A");
    a->transform.SetPosition({1, 2, 3});
    GameObject* b = kit.scene().CreateObject("B");
    b->transform.SetPosition({1, 2, 3});

    a->transform.SetParent(&parent->transform, true);
    b->transform.SetParent(&parent->transform, false);

    ExpectNear(a->transform.position(), {1, 2, 3});
    // B kept (1, 2, 3) as its local position, so the parent's (5, 0, 5) is added to it.
    ExpectNear(b->transform.position(), {6, 2, 8});
    EXPECT_EQ(parent->transform.childCount(), 2);
    EXPECT_EQ(parent->transform.GetChild(1), &b->transform);
    EXPECT_EQ(kit.scene().roots().size(), 1u);
    // Without a second argument the world position is kept, as with true.
    a->transform.SetParent(nullptr);
    EXPECT_EQ(kit.scene().roots().size(), 2u);
    ExpectNear(a->transform.position(), {1, 2, 3});
}

TEST(Transform, DeactivatingAParentHidesTheSubtree) {
    EngineKit kit;
    GameObject* parent = kit.scene().CreateObject("Parent");
    GameObject* child = kit.scene().CreateObject("Child", parent);
    parent->SetActive(false);
    EXPECT_TRUE(child->activeSelf());
    EXPECT_FALSE(child->ActiveInHierarchy());
}

}  // namespace
}  // namespace pool::test
