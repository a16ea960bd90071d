/*
 * Collects scripted pointer and key changes in next_ and gives them to the game one frame at a
 * time. Calls made between two polls land in the same frame; Poll then clears the one-frame parts,
 * while the pointer's position and held state last until changed.
 */
#include "driver/ScriptInput.h"

namespace pool::driver {

ScriptInput::ScriptInput(platform::InputSource* window, Vector2 screenSize)
    : window_(window), screenSize_(screenSize) {}

platform::InputFrame ScriptInput::Poll() {
    if (window_) {
        // Pumps the window's events: its own pointer and keys are ignored while a script plays.
        platform::InputFrame real = window_->Poll();
        // Once set, this stays set, so every later frame asks to quit too.
        if (real.quitRequested) closed_ = true;
    }
    platform::InputFrame frame = next_;
    frame.quitRequested = closed_;
    next_.pointer.pressed = false;
    next_.pointer.released = false;
    next_.typedText.clear();
    next_.backspaces = 0;
    next_.enter = false;
    next_.escapeOrBack = false;
    next_.scroll = 0;
    return frame;
}

Vector2 ScriptInput::ScreenSize() const { return window_ ? window_->ScreenSize() : screenSize_; }

void ScriptInput::MoveTo(Vector2 position) { next_.pointer.position = position; }

void ScriptInput::Press() {
    next_.pointer.pressed = true;
    next_.pointer.held = true;
}

void ScriptInput::Release() {
    // A press and a release without a Poll between them give one frame with both edges set and
    // held false.
    next_.pointer.released = true;
    next_.pointer.held = false;
}

void ScriptInput::Type(const std::string& text) { next_.typedText += text; }
void ScriptInput::PressEnter() { next_.enter = true; }
void ScriptInput::PressBackspace() { ++next_.backspaces; }
void ScriptInput::PressEscape() { next_.escapeOrBack = true; }

}  // namespace pool::driver
