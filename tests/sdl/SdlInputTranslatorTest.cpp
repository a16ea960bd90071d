/*
 * Feeds hand-built SDL events to SdlInputTranslator and checks the InputFrame that TakeFrame
 * returns. Handle gathers events, and TakeFrame hands over what has built up since the last call.
 * One-time signals such as pressed or quitRequested are then cleared, while lasting state such as
 * held carries over. Mouse and touch both end up in a single pointer, measured in pixels from the
 * bottom left.
 */
#include "backends/sdl/SdlInputTranslator.h"

#include <gtest/gtest.h>

namespace pool::sdl {
namespace {

SDL_Event MouseButton(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    return e;
}

// SDL gives finger positions as fractions of the window from 0 to 1, while mouse positions are in
// window points, so the two need different scaling.
SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

SDL_Event Key(SDL_Keycode key, Uint16 mod = 0) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = key;
    e.key.keysym.mod = mod;
    return e;
}

class SdlInputTranslatorTest : public ::testing::Test {
protected:
    // The callback stands in for the clipboard. Its line break lets the paste case below show that
    // control characters of this kind are dropped.
    SdlInputTranslatorTest() : input([] { return std::string("pasted\nname"); }) {
        // A high-DPI window: 640x360 points, 1280x720 pixels.
        input.SetSizes({640, 360}, {1280, 720});
    }
    SdlInputTranslator input;
};

TEST_F(SdlInputTranslatorTest, MouseClickBecomesThePointerInPixelsWithYUp) {
    input.Handle(MouseButton(SDL_MOUSEBUTTONDOWN, 100, 60));
    platform::InputFrame down = input.TakeFrame();
    EXPECT_TRUE(down.pointer.pressed);
    EXPECT_TRUE(down.pointer.held);
    // Points double to pixels and y is flipped: x = 100 * 2 = 200, y = 720 - 60 * 2 = 600.
    EXPECT_EQ(down.pointer.position, Vector2(200, 600));
    platform::InputFrame still = input.TakeFrame();
    EXPECT_FALSE(still.pointer.pressed);
    EXPECT_TRUE(still.pointer.held);
    input.Handle(MouseButton(SDL_MOUSEBUTTONUP, 110, 60));
    platform::InputFrame up = input.TakeFrame();
    EXPECT_TRUE(up.pointer.released);
    EXPECT_FALSE(up.pointer.held);
    EXPECT_EQ(up.pointer.position, Vector2(220, 600));
}

TEST_F(SdlInputTranslatorTest, FirstFingerIsThePointerAndOthersAreIgnored) {
    input.Handle(Finger(SDL_FINGERDOWN, 7, 0.5f, 0.25f));
    input.Handle(Finger(SDL_FINGERDOWN, 8, 0.9f, 0.9f));
    input.Handle(Finger(SDL_FINGERMOTION, 8, 0.1f, 0.1f));
    platform::InputFrame f = input.TakeFrame();
    EXPECT_TRUE(f.pointer.pressed);
    // Still finger 7: x = 0.5 * 1280 = 640, y = 720 - 0.25 * 720 = 540. Finger 8 moved later but
    // must not shift it.
    EXPECT_EQ(f.pointer.position, Vector2(640, 540));
    input.Handle(Finger(SDL_FINGERUP, 8, 0.9f, 0.9f));
    EXPECT_FALSE(input.TakeFrame().pointer.released);
    input.Handle(Finger(SDL_FINGERMOTION, 7, 0.25f, 0.5f));
    input.Handle(Finger(SDL_FINGERUP, 7, 0.25f, 0.5f));
    platform::InputFrame up = input.TakeFrame();
    EXPECT_TRUE(up.pointer.released);
    EXPECT_EQ(up.pointer.position, Vector2(320, 360));
}

TEST_F(SdlInputTranslatorTest, MouseEventsMadeUpFromTouchesAreNotCountedTwice) {
    SDL_Event synthetic = MouseButton(SDL_MOUSEBUTTONDOWN, 10, 10);
    // SDL marks mouse events it derives from touches with this id. The finger events already drive
    // the pointer, so counting these too would press twice.
    synthetic.button.which = SDL_TOUCH_MOUSEID;
    input.Handle(synthetic);
    EXPECT_FALSE(input.TakeFrame().pointer.pressed);
}

// A quick click can begin and end between two TakeFrame calls. Both edges must survive, although
// held is already false by then.
TEST_F(SdlInputTranslatorTest, PressAndReleaseInOneFrameAreBothSeen) {
    input.Handle(MouseButton(SDL_MOUSEBUTTONDOWN, 5, 5));
    input.Handle(MouseButton(SDL_MOUSEBUTTONUP, 5, 5));
    platform::InputFrame f = input.TakeFrame();
    EXPECT_TRUE(f.pointer.pressed);
    EXPECT_TRUE(f.pointer.released);
    EXPECT_FALSE(f.pointer.held);
}

TEST_F(SdlInputTranslatorTest, KeysBecomeBackTextAndQuit) {
    struct Case {
        SDL_Event event;
        bool escape;
        int backspaces;
        bool enter;
        std::string text;
    };
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    std::snprintf(text.text.text, sizeof text.text.text, "%s", "é!");
    // Ctrl+V yields the clipboard text without its line break, but a plain V key yields nothing,
    // because typed characters arrive separately as SDL_TEXTINPUT. Counting both would double each
    // letter.
    const Case cases[] = {
        {Key(SDLK_ESCAPE), true, 0, false, ""},      {Key(SDLK_AC_BACK), true, 0, false, ""},
        {Key(SDLK_BACKSPACE), false, 1, false, ""},  {Key(SDLK_RETURN), false, 0, true, ""},
        {Key(SDLK_KP_ENTER), false, 0, true, ""},    {Key(SDLK_v, KMOD_LCTRL), false, 0, false, "pastedname"},
        {Key(SDLK_v), false, 0, false, ""},          {text, false, 0, false, "é!"},
    };
    // The translator is shared by all cases, so a key or text left over from one frame would fail
    // the next case.
    for (const Case& c : cases) {
        input.Handle(c.event);
        platform::InputFrame f = input.TakeFrame();
        EXPECT_EQ(f.escapeOrBack, c.escape);
        EXPECT_EQ(f.backspaces, c.backspaces);
        EXPECT_EQ(f.enter, c.enter);
        EXPECT_EQ(f.typedText, c.text);
    }
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    input.Handle(quit);
    EXPECT_TRUE(input.TakeFrame().quitRequested);
    EXPECT_FALSE(input.TakeFrame().quitRequested);
}

SDL_Event Window(Uint8 event) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = event;
    return e;
}

SDL_Event App(Uint32 type) {
    SDL_Event e{};
    e.type = type;
    return e;
}

TEST_F(SdlInputTranslatorTest, TheBackgroundAndItsReturnAreNoticesThatCloseNothing) {
    struct Case {
        SDL_Event event;
        bool background;
        bool back;
        bool quit;
    };
    // The order of the rows matters, since the translator remembers whether it is in the
    // background. HIDDEN gives no notice after MINIMIZED, but does give one after the return to
    // the foreground. SHOWN likewise counts as a return only when the background came first.
    const Case cases[] = {
        {Window(SDL_WINDOWEVENT_SHOWN), false, false, false},  // a new window is shown: no return
        {Window(SDL_WINDOWEVENT_MINIMIZED), true, false, false},
        {Window(SDL_WINDOWEVENT_HIDDEN), false, false, false},  // already in the background
        {Window(SDL_WINDOWEVENT_RESTORED), false, true, false},
        {App(SDL_APP_WILLENTERBACKGROUND), true, false, false},
        {App(SDL_APP_DIDENTERFOREGROUND), false, true, false},
        {Window(SDL_WINDOWEVENT_HIDDEN), true, false, false},
        {Window(SDL_WINDOWEVENT_SHOWN), false, true, false},
        {App(SDL_APP_TERMINATING), false, false, true},
    };
    for (const Case& c : cases) {
        input.Handle(c.event);
        platform::InputFrame f = input.TakeFrame();
        EXPECT_EQ(f.wentToBackground, c.background);
        EXPECT_EQ(f.cameBack, c.back);
        EXPECT_EQ(f.quitRequested, c.quit);
    }
}

}  // namespace
}  // namespace pool::sdl
