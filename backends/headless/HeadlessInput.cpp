#include "backends/headless/HeadlessInput.h"

namespace pool::headless {

void HeadlessInput::Press() {
    if (held_) return;
    held_ = true;
    pressed_ = true;
}

void HeadlessInput::Release() {
    if (!held_) return;
    held_ = false;
    released_ = true;
}

platform::InputFrame HeadlessInput::Poll() {
    platform::InputFrame frame;
    frame.pointer.position = pointer_;
    // A press and release injected between two polls both show in one frame.
    frame.pointer.held = held_ || (pressed_ && released_);
    frame.pointer.pressed = pressed_;
    frame.pointer.released = released_;
    frame.escapeOrBack = escape_;
    frame.typedText.swap(typed_);
    frame.backspaces = backspaces_;
    frame.enter = enter_;
    frame.scroll = scroll_;
    frame.quitRequested = quit_;
    pressed_ = released_ = escape_ = enter_ = false;
    backspaces_ = 0;
    scroll_ = 0;
    typed_.clear();
    return frame;
}

}  // namespace pool::headless
