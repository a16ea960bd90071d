/*
 * Checks how a stored portrait index becomes the picture on screen, and how choosing a portrait
 * stores a new index. Each test sets the profile first, builds a small scene and then runs a
 * frame, after which the tagged image carries the portrait. An index outside the list falls back
 * to the first portrait for display only; the stored number is left as it was.
 */
#include "profile/AvatarManager.h"

#include "ProfileFixture.h"
#include "engine/ui/Image.h"
#include "profile/SavedData.h"

namespace pool {
namespace {

class AvatarManagerTest : public testing::ProfileFixture {
protected:
    // A scene with three portraits and, when asked, an "Avatar Display" image.
    void Build(bool withDisplay) {
        GameObject* holder = rig.scene().CreateObject("Avatars");
        manager = holder->AddComponent<AvatarManager>();
        // Textures 10 to 12 differ from the indices 0 to 2, so an index shown in place of a
        // texture would be noticed.
        manager->avatars = {{"avatar_0", 10}, {"avatar_1", 11}, {"avatar_2", 12}};
        if (withDisplay) {
            GameObject* display = rig.scene().CreateObject("Avatar");
            display->tag = "Avatar Display";
            image = display->AddComponent<Image>();
        }
    }
    AvatarManager* manager = nullptr;
    // Stays null after Build(false), so only tests that asked for a display may read it.
    Image* image = nullptr;
};

TEST_F(AvatarManagerTest, AFreshProfileShowsTheFirstPortrait) {
    Build(true);
    rig.RunFrames(1);
    EXPECT_EQ(image->texture, 10u);
}

TEST_F(AvatarManagerTest, TheDisplayShowsTheStoredPortrait) {
    SavedData::SaveAvatar(2);
    Build(true);
    rig.RunFrames(1);
    EXPECT_EQ(image->texture, 12u);
}

TEST_F(AvatarManagerTest, AStoredIndexOutsideTheListShowsTheFirstPortraitAndStaysStored) {
    for (int stored : {3, 99, -1}) {
        SCOPED_TRACE(stored);
        // Each pass starts from a fresh scene, so that the display and manager of the previous
        // pass cannot answer for the new ones.
        rig.engine().Scenes().LoadSceneNow("Here");
        SavedData::SaveAvatar(stored);
        Build(true);
        rig.RunFrames(1);
        EXPECT_EQ(image->texture, 10u);
        EXPECT_EQ(store().GetInt("AVATAR"), stored);
    }
}

TEST_F(AvatarManagerTest, ASceneWithoutADisplayStartsQuietly) {
    Build(false);
    rig.RunFrames(1);
    EXPECT_EQ(manager->GetAvatarByIndex(1).name, "avatar_1");
}

TEST_F(AvatarManagerTest, ChoosingAPortraitStoresItsIndexAndReturnsToMain) {
    Build(false);
    rig.RunFrames(1);
    manager->SelectAvatar(1);
    rig.RunFrames(1);
    EXPECT_EQ(store().GetInt("AVATAR"), 1);
    EXPECT_EQ(ActiveScene(), "Main");
}

TEST_F(AvatarManagerTest, AnEmptyListGivesAnEmptyPicture) {
    Build(false);
    manager->avatars.clear();
    EXPECT_EQ(manager->GetAvatarByIndex(0), Sprite{});
}

}  // namespace
}  // namespace pool
