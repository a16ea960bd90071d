/*
 * Loads the "Avatars" scene and checks that clicking a portrait stores its index and returns to
 * "Main", and that an index past the list shows the first portrait without being overwritten.
 */
#include "SceneFixture.h"
#include "engine/ui/Image.h"
#include "profile/AvatarManager.h"

namespace pool {
namespace {

using AvatarSceneTest = testing::SceneFixture;

TEST_F(AvatarSceneTest, ChoosingAPortraitStoresItAndReturnsToMain) {
    Load("Avatars");
    Image* display = rig.scene().FindWithTag("Avatar Display")->GetComponent<Image>();
    AvatarManager* manager = rig.scene().FindFirst<AvatarManager>();
    EXPECT_EQ(display->texture, manager->GetAvatarByIndex(0).texture);
    // Portraits 0 and 3 must have different pictures, or a fallback to the first could not be told
    // from the right choice.
    EXPECT_NE(manager->GetAvatarByIndex(3).texture, manager->GetAvatarByIndex(0).texture);
    Click("Portrait 3");
    EXPECT_EQ(store().GetInt("AVATAR"), 3);
    EXPECT_EQ(ActiveScene(), "Main");
}

TEST_F(AvatarSceneTest, AStoredIndexPastTheListShowsTheFirstPortraitAndIsKept) {
    store().SetInt("AVATAR", 99);
    Load("Avatars");
    Image* display = rig.scene().FindWithTag("Avatar Display")->GetComponent<Image>();
    EXPECT_EQ(display->texture, rig.scene().FindFirst<AvatarManager>()->GetAvatarByIndex(0).texture);
    // Two missing pictures would also compare equal above, so the texture must be a real one.
    EXPECT_NE(display->texture, 0u);
    EXPECT_EQ(store().GetInt("AVATAR"), 99);
}

}  // namespace
}  // namespace pool
