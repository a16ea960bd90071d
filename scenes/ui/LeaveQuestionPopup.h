#pragma once
// The leave question of both matches, built on a match's canvas: the popup
// with Leave and Stay, the question component, and the match's Leave button
// wired to ask instead of leaving at once.
#include <functional>

#include "shell/LeaveQuestion.h"

namespace pool {
class Button;
class GameObject;
}  // namespace pool

namespace pool::scenes::ui {

// `leave` is the match's own leave (it gives up the stake).
LeaveQuestion* AttachLeaveQuestion(GameObject* canvas, Button* leaveButton, std::function<void()> leave);

}  // namespace pool::scenes::ui
