#pragma once
// The "AI" match scene on the shared table, loaded on the headless backend with
// real physics, the human seat on turn and every ball at rest.
#include <memory>
#include <string>

#include "testing/HeadlessRig.h"
#include "backends/sqlite/MemorySettingsStore.h"
#include "computer/GameManagerAI.h"
#include "computer/PlayerAI.h"
#include "computer/WhiteBallLauncherAI.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/SceneManager.h"
#include "engine/StaticState.h"
#include "engine/physics/RigidBody.h"
#include "scenes/SceneCatalog.h"

namespace pool::test {

struct AiTable {
    // `screen`: the window's size in pixels.
    explicit AiTable(const std::string& sceneName = "AI", Vector2 screen = {1920.0f, 1080.0f}) {
        StaticState::ResetAll();
        headless::RigOptions options;
        options.screenSize = screen;
        rig = std::make_unique<headless::HeadlessRig>(options);
        scenes::RegisterCatalog(rig->engine());
        rig->settings().SetInt("COINS", 1000);
        rig->settings().SetString("USERNAME", "Ann");
        rig->engine().Scenes().LoadSceneNow(sceneName);
        rig->RunFrames(2);
    }
    Scene& scene() { return rig->scene(); }
    RigidBody* Body(const std::string& name) {
        GameObject* o = scene().Find(name);
        return o ? o->GetComponent<RigidBody>() : nullptr;
    }
    WhiteBallLauncherAI& Launcher() { return *scene().FindFirst<WhiteBallLauncherAI>(); }
    GameManagerAI& Manager() { return *scene().FindFirst<GameManagerAI>(); }
    Vector2 Screen(Vector3 world) { return rig->WorldToScreen(world); }

    std::unique_ptr<headless::HeadlessRig> rig;
};

}  // namespace pool::test
