#pragma once
// The frame of a menu screen: a camera, the scene's "Bank", a canvas with the
// themed backdrop, a title bar, "Back" at the top left and the balance at the
// top right. Returns the canvas.
#include <functional>
#include <string_view>

namespace pool {
class GameObject;
class Scene;
}  // namespace pool

namespace pool::scenes::ui {

GameObject* MakeMenuScreen(Scene& scene, std::string_view title, std::function<void()> onBack);

}  // namespace pool::scenes::ui
