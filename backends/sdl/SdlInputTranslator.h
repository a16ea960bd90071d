#pragma once
// Turns SDL events into the game's InputFrame: mouse and the first finger are
// the one pointer (pixels, origin bottom-left, y up), escape and the phone's
// back key are escape-or-back, text input with backspace, enter and paste;
// the window hidden or minimised and the app suspended are one notice, and
// their return another (nothing is closed for them).
#include <SDL.h>

#include <functional>
#include <string>

#include "platform/Input.h"

namespace pool::sdl {

class SdlInputTranslator {
public:
    using ClipboardReader = std::function<std::string()>;
    // `clipboard` gives the text ctrl+v pastes; the default reads SDL's clipboard.
    explicit SdlInputTranslator(ClipboardReader clipboard = {});

    // Window size in SDL's coordinates and in drawable pixels (they differ on high-DPI screens).
    void SetSizes(Vector2 windowPoints, Vector2 drawablePixels);
    void Handle(const SDL_Event& event);
    // The frame gathered since the last call; the next one starts empty
    // except for the pointer's position and held state.
    platform::InputFrame TakeFrame();

private:
    void PointerDown(Vector2 position);
    void PointerUp(Vector2 position);
    void ToBackground();
    void BackFromBackground();
    Vector2 FromWindow(int x, int y) const;
    Vector2 FromFinger(float x, float y) const;

    ClipboardReader clipboard;
    Vector2 windowSize{1280, 720};
    Vector2 drawableSize{1280, 720};
    platform::InputFrame frame;
    bool fingerDown = false;
    bool inBackground = false;
    SDL_FingerID finger = 0;
};

}  // namespace pool::sdl
