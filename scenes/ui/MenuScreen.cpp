/*
 * Assembles the frame shared by menu screens and returns the main canvas, to which a caller adds
 * its own content.
 */
#include "scenes/ui/MenuScreen.h"

#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/render/Camera.h"
#include "profile/Bank.h"
#include "scenes/ui/Theme.h"
#include "scenes/ui/Widgets.h"
#include "scenes/ui/Common.h"

namespace pool::scenes::ui {

GameObject* MakeMenuScreen(Scene& scene, std::string_view title, std::function<void()> onBack) {
    GameObject* camera = scene.CreateObject("Main Camera");
    camera->tag = "MainCamera";
    camera->AddComponent<Camera>()->backgroundColor = theme::kBackground;
    scene.CreateObject("Bank")->AddComponent<Bank>();
    GameObject* canvas = MakeCanvas(scene, "Canvas");
    MakeTitleBar(canvas, title);
    MakeBackButton(canvas, std::move(onBack));
    MakeCoinBadge(canvas, {{-40, -24}, {340, 72}, {1.0f, 1.0f}, {1.0f, 1.0f}});
    // The notice brings its own canvas, so its result is dropped and the main canvas is returned.
    MakeProfileNotice(scene);
    return canvas;
}

}  // namespace pool::scenes::ui
