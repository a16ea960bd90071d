#pragma once
// A headless runtime with every catalogued scene, null advert SDKs and the
// offline multiplayer backend (or a given client), plus helpers to read and
// press what the player sees.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "assets/AssetLibrary.h"
#include "backends/ads/NullAds.h"
#include "testing/HeadlessRig.h"
#include "backends/sqlite/MemorySettingsStore.h"
#include "common/Log.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/SceneManager.h"
#include "engine/StaticState.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "scenes/SceneCatalog.h"
#include "scenes/ui/Art.h"

namespace pool::test {

inline headless::RigOptions ScreenRigOptions(platform::MultiplayerClient* client) {
    headless::RigOptions o;
    o.physics = false;
    o.multiplayer = client;
    return o;
}

struct ScreenRig {
    ads::NullBannerInterstitialSdk bannerAds;
    ads::NullLocationInterstitialSdk locationAds;
    std::vector<std::string> logs;
    headless::HeadlessRig rig;

    explicit ScreenRig(platform::MultiplayerClient* client = nullptr) : rig(ScreenRigOptions(client)) {
        StaticState::ResetAll();
        rig.engine().Ads() = {&bannerAds, &locationAds};
        scenes::RegisterCatalog(rig.engine());
        SetLogSink([this](bool, std::string_view line) { logs.emplace_back(line); });
    }
    ~ScreenRig() {
        SetLogSink(nullptr);
        scenes::ui::SetArt(nullptr);
    }

    // Gives later scenes the generated pictures and sounds (each made once per
    // test program, when a scene first asks for it).
    void WithArt() {
        static assets::AssetLibrary library;
        library.Attach(&rig.renderer(), &rig.audio());
        scenes::ui::SetArt(&library);
    }

    Engine& engine() { return rig.engine(); }
    Scene& scene() { return rig.scene(); }
    platform::SettingsStore& settings() { return engine().Settings(); }
    std::string SceneName() { return engine().Scenes().ActiveSceneName(); }

    // Loads a scene now and runs its first frame (Start).
    void Load(std::string_view name) {
        engine().Scenes().LoadSceneNow(name);
        rig.RunFrames(1);
    }
    // Any object by name, inactive ones included.
    GameObject* Find(std::string_view name) {
        GameObject* found = nullptr;
        scene().VisitObjects(true, [&](GameObject& o) {
            if (o.name != name) return true;
            found = &o;
            return false;
        });
        return found;
    }
    Text* Label(std::string_view name) {
        GameObject* o = Find(name);
        return o ? o->GetComponent<Text>() : nullptr;
    }
    bool Shown(std::string_view name) {
        GameObject* o = Find(name);
        return o && o->ActiveInHierarchy();
    }
    // Clicks the named widget and runs one more frame, so a scene it loads has started.
    void Click(std::string_view name) {
        GameObject* o = Find(name);
        ASSERT_NE(o, nullptr) << name;
        ASSERT_TRUE(rig.ClickUi(o)) << name;
        rig.RunFrames(1);
    }
    bool Logged(std::string_view line) const {
        for (const auto& l : logs)
            if (l == line) return true;
        return false;
    }
    int CountLogged(std::string_view line) const {
        int n = 0;
        for (const auto& l : logs) n += l == line;
        return n;
    }
};

}  // namespace pool::test
