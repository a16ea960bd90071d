/*
 * Builds a fresh runtime for each test and offers helpers to load a scene, find objects by path,
 * read labels and click. The constructor resets static state and sets the art before it registers
 * the scenes. Tests then call Load first, because the lookups search the active scene.
 */
#pragma once
// The game's real scenes on a headless runtime, with the generated pictures
// uploaded (so portraits and faces have distinct textures) and a fixed date.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "assets/AssetLibrary.h"
#include "testing/HeadlessRig.h"
#include "backends/sqlite/MemorySettingsStore.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/SceneManager.h"
#include "engine/StaticState.h"
#include "engine/ui/Text.h"
#include "scenes/SceneCatalog.h"
#include "scenes/ui/Art.h"

namespace pool::testing {

class SceneFixture : public ::testing::Test {
protected:
    SceneFixture() : rig(Options()) {
        StaticState::ResetAll();
        // Shared by the tests of the process and never deleted; each fixture attaches it to its
        // own renderer.
        static assets::AssetLibrary* library = new assets::AssetLibrary();
        library->Attach(&rig.renderer(), nullptr);
        scenes::ui::SetArt(library);
        scenes::RegisterCatalog(rig.engine());
    }
    ~SceneFixture() override { scenes::ui::SetArt(nullptr); }

    static headless::RigOptions Options() {
        headless::RigOptions options;
        options.physics = false;
        options.day = 6;
        return options;
    }

    void Load(std::string_view name) {
        rig.engine().Scenes().LoadSceneNow(name);
        rig.RunFrames(1);
    }
    std::string ActiveScene() { return rig.engine().Scenes().ActiveSceneName(); }
    // A path is either a root's name or a path below a root, without that root's name; the first
    // match wins.
    GameObject* Object(std::string_view path) {
        for (GameObject* root : rig.scene().roots()) {
            if (root->name == path) return root;
            if (GameObject* found = root->FindChild(path)) return found;
        }
        return nullptr;
    }
    // Searches the children too, so a button's path yields its caption. A missing label gives a
    // marker text that names the path.
    std::string LabelOf(std::string_view path) {
        GameObject* object = Object(path);
        Text* text = object ? object->GetComponentInChildren<Text>(true) : nullptr;
        return text ? text->text : "<no label at " + std::string(path) + ">";
    }
    // Clicks the element and runs a frame so a requested load completes.
    void Click(std::string_view path) {
        GameObject* object = Object(path);
        // A failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_NE(object, nullptr) << path;
        ASSERT_TRUE(rig.ClickUi(object)) << path;
        rig.RunFrames(1);
    }
    platform::SettingsStore& store() { return rig.settings(); }

    headless::HeadlessRig rig;
};

}  // namespace pool::testing
