/*
 * Checks that a registered template builds its tree in the kit's scene with the root at the
 * requested pose, and that Awake is held back until the builder has set its fields.
 */
#include "engine/Templates.h"
#include "tests/engine/EngineTestKit.h"

namespace pool::test {
namespace {

class Shadow : public Component {
public:
    float size = 0;
    // Stays -1 if Awake never runs; 0 would mean it ran before the builder set 0.3.
    float sizeAtAwake = -1;
    void Awake() override { sizeAtAwake = size; }
};

TEST(Templates, InstantiateBuildsTheTreeAtThePoseAfterTheBuilderSetItsFields) {
    EngineKit kit;
    kit.engine.Templates().Register("Shadow", [](Scene& s) {
        GameObject* root = s.CreateObject("Shadow");
        root->AddComponent<Shadow>()->size = 0.3f;
        s.CreateObject("Blob", root);
        return root;
    });
    GameObject* shadow = kit.engine.Templates().Instantiate("Shadow", {1, 0, 2}, Quaternion::Euler(0, 90, 0));
    ASSERT_NE(shadow, nullptr);
    EXPECT_EQ(shadow->transform.position(), (Vector3{1, 0, 2}));
    EXPECT_FLOAT_EQ(shadow->GetComponent<Shadow>()->sizeAtAwake, 0.3f);
    EXPECT_NE(shadow->FindChild("Blob"), nullptr);
    EXPECT_EQ(&shadow->scene(), &kit.scene());
}

}  // namespace
}  // namespace pool::test
