#pragma once
// What a script can ask of the running game: objects by name, label or tag,
// where they are on the screen, and whether they are shown.
#include <string>
#include <string_view>

#include "common/Vector3.h"

namespace pool {
class Engine;
class GameObject;
class Text;
}  // namespace pool

namespace pool::driver {

// The object named `name` in the active or persistent scene, in scene order;
// inactive objects too when `includeInactive`.
GameObject* FindNamed(Engine& engine, std::string_view name, bool includeInactive);
// The label an object shows: a Text on it, else the first active one below it.
Text* LabelOf(GameObject& object);

// Screen pixel (origin bottom-left) to press for a UI element or object:
// an active UI element with that name, else the button (or element) of an
// active label with that text, else an active scene object with that name
// seen through the main camera. False with a reason when there is none.
bool ScreenPointOf(Engine& engine, std::string_view nameOrLabel, Vector2& pixel, std::string& reason);
// The pixel where a world point appears through the main camera; false without one.
bool ScreenPointOfWorld(Engine& engine, Vector3 world, Vector2& pixel, std::string& reason);

// Empty when `object` is shown; otherwise why not ("inactive", "transparent", ...).
std::string WhyNotShown(const GameObject& object);

}  // namespace pool::driver
