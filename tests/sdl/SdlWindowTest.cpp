/*
 * Asks for a window without a usable display and expects an error text instead, then, where a
 * display exists, feeds SDL events in and reads them back through Poll.
 */
#include "backends/sdl/SdlWindow.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace pool::sdl {
namespace {

TEST(SdlWindow, NoDisplayGivesAClearReasonInsteadOfAWindow) {
    setenv("SDL_VIDEODRIVER", "no_such_display", 1);
    std::string error;
    auto window = SdlWindow::Create(WindowOptions{}, &error);
    unsetenv("SDL_VIDEODRIVER");
    EXPECT_EQ(window, nullptr);
    EXPECT_EQ(error.rfind("no display: ", 0), 0u) << error;
}

TEST(SdlWindow, InjectedTouchAndCloseReachTheFrame) {
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
        GTEST_SKIP() << "no display: run under xvfb-run -a -s '-screen 0 1280x720x24'";
    WindowOptions options;
    options.hidden = true;
    std::string error;
    auto window = SdlWindow::Create(options, &error);
    ASSERT_NE(window, nullptr) << error;
    EXPECT_EQ(window->ScreenSize(), Vector2(1280, 720));
    window->Poll();

    SDL_Event touch{};
    touch.type = SDL_FINGERDOWN;
    touch.tfinger.fingerId = 3;
    touch.tfinger.x = 0.25f;
    touch.tfinger.y = 0.75f;
    // SDL finger positions are fractions of the window from its top left, while the frame counts
    // pixels up from the bottom: 0.25 * 1280 = 320 and (1 - 0.75) * 720 = 180.
    SdlWindow::Inject(touch);
    platform::InputFrame frame = window->Poll();
    EXPECT_TRUE(frame.pointer.pressed);
    EXPECT_EQ(frame.pointer.position, Vector2(320, 180));

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SdlWindow::Inject(quit);
    EXPECT_TRUE(window->Poll().quitRequested);
}

}  // namespace
}  // namespace pool::sdl
