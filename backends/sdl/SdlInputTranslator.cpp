/*
 * Gathers SDL events into one pending input frame, which TakeFrame hands out and resets. Handle
 * sorts events by type; mouse and touch positions are converted to drawable pixels and share the
 * same press and release logic, so the game sees one pointer. The conversions use the sizes last
 * given to SetSizes, so those have to be kept up to date. Which finger is down and whether the app
 * is in the background outlive a frame.
 */
#include "backends/sdl/SdlInputTranslator.h"

namespace pool::sdl {

SdlInputTranslator::SdlInputTranslator(ClipboardReader reader) : clipboard(std::move(reader)) {
    if (!clipboard)
        clipboard = [] {
            std::string text;
            if (char* c = SDL_GetClipboardText()) {
                text = c;
                SDL_free(c);
            }
            return text;
        };
}

void SdlInputTranslator::SetSizes(Vector2 windowPoints, Vector2 drawablePixels) {
    // Sizes of zero or less are ignored and the last good ones stay, which keeps FromWindow from
    // dividing by zero.
    if (windowPoints.x > 0 && windowPoints.y > 0) windowSize = windowPoints;
    if (drawablePixels.x > 0 && drawablePixels.y > 0) drawableSize = drawablePixels;
}

// Scales window coordinates to drawable pixels and turns y over. In a 1280x720 window with a
// 2560x1440 drawable, (100, 50) becomes (200, 1340).
Vector2 SdlInputTranslator::FromWindow(int x, int y) const {
    float sx = drawableSize.x / windowSize.x, sy = drawableSize.y / windowSize.y;
    return {x * sx, drawableSize.y - y * sy};
}

// SDL gives finger positions as fractions of the window from its top left: (0.25, 0.25) on
// 1280x720 becomes (320, 540).
Vector2 SdlInputTranslator::FromFinger(float x, float y) const {
    return {x * drawableSize.x, (1 - y) * drawableSize.y};
}

void SdlInputTranslator::PointerDown(Vector2 p) {
    frame.pointer.position = p;
    // Only a change from up to down counts as a press. A press and release within one frame leave
    // both flags set and held false, so a quick tap is not lost.
    if (!frame.pointer.held) frame.pointer.pressed = true;
    frame.pointer.held = true;
}

void SdlInputTranslator::PointerUp(Vector2 p) {
    frame.pointer.position = p;
    if (frame.pointer.held) frame.pointer.released = true;
    frame.pointer.held = false;
}

void SdlInputTranslator::ToBackground() {
    // Several events can report the same departure; only the first sets the notice.
    if (!inBackground) frame.wentToBackground = true;
    inBackground = true;
}

void SdlInputTranslator::BackFromBackground() {
    // The first showing of a new window is no return.
    if (inBackground) frame.cameBack = true;
    inBackground = false;
}

void SdlInputTranslator::Handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT: frame.quitRequested = true; break;
        case SDL_APP_TERMINATING: frame.quitRequested = true; break;
        case SDL_APP_WILLENTERBACKGROUND: ToBackground(); break;
        case SDL_APP_DIDENTERFOREGROUND: BackFromBackground(); break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_CLOSE: frame.quitRequested = true; break;
                case SDL_WINDOWEVENT_HIDDEN:
                case SDL_WINDOWEVENT_MINIMIZED: ToBackground(); break;
                case SDL_WINDOWEVENT_SHOWN:
                case SDL_WINDOWEVENT_RESTORED: BackFromBackground(); break;
                default: break;
            }
            break;
        // Mouse events that SDL makes up from touches are skipped: fingers are handled below.
        case SDL_MOUSEMOTION:
            if (e.motion.which != SDL_TOUCH_MOUSEID) frame.pointer.position = FromWindow(e.motion.x, e.motion.y);
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT && !fingerDown)
                PointerDown(FromWindow(e.button.x, e.button.y));
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT && !fingerDown)
                PointerUp(FromWindow(e.button.x, e.button.y));
            break;
        case SDL_MOUSEWHEEL: {
            float y = e.wheel.preciseY;
            // A flipped wheel reports the opposite sign, so it is negated back; amounts from
            // several events in a frame add up.
            frame.scroll += e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -y : y;
            break;
        }
        case SDL_FINGERDOWN:
            // The first finger owns the pointer until it lifts; further fingers, or one arriving
            // while the pointer is already held, are ignored.
            if (!fingerDown && !frame.pointer.held) {
                fingerDown = true;
                finger = e.tfinger.fingerId;
                PointerDown(FromFinger(e.tfinger.x, e.tfinger.y));
            }
            break;
        case SDL_FINGERMOTION:
            if (fingerDown && e.tfinger.fingerId == finger) frame.pointer.position = FromFinger(e.tfinger.x, e.tfinger.y);
            break;
        case SDL_FINGERUP:
            if (fingerDown && e.tfinger.fingerId == finger) {
                fingerDown = false;
                PointerUp(FromFinger(e.tfinger.x, e.tfinger.y));
            }
            break;
        case SDL_KEYDOWN: {
            SDL_Keycode key = e.key.keysym.sym;
            if (key == SDLK_ESCAPE || key == SDLK_AC_BACK) frame.escapeOrBack = true;
            // Counted rather than flagged, since a held key repeats this event.
            if (key == SDLK_BACKSPACE) ++frame.backspaces;
            if (key == SDLK_RETURN || key == SDLK_KP_ENTER) frame.enter = true;
            if (key == SDLK_v && (e.key.keysym.mod & (KMOD_CTRL | KMOD_GUI))) {
                // Input fields hold one line: line breaks of the pasted text are dropped.
                for (char c : clipboard())
                    if (c != '\n' && c != '\r') frame.typedText += c;
            }
            break;
        }
        case SDL_TEXTINPUT: frame.typedText += e.text.text; break;
        default: break;
    }
}

platform::InputFrame SdlInputTranslator::TakeFrame() {
    platform::InputFrame out = frame;
    frame = platform::InputFrame{};
    // Carried over because SDL reports only changes: a button held still sends no event in the
    // next frame.
    frame.pointer.position = out.pointer.position;
    frame.pointer.held = out.pointer.held;
    return out;
}

}  // namespace pool::sdl
