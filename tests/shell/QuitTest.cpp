#include "shell/Quit.h"

#include "shell/QuitOnEscapeOrBack.h"
#include "tests/online/ScreenRig.h"

namespace pool::test {
namespace {

TEST(Quit, QuitButtonLeavesTheGame) {
    ScreenRig r;
    r.Load("Main");
    EXPECT_FALSE(r.engine().QuitRequested());
    r.Click("Quit Button");
    EXPECT_TRUE(r.engine().QuitRequested());
}

TEST(Quit, BackKeyLeavesTheGameInAScreenThatListensForIt) {
    for (const char* scene : {"Login", "Main"}) {
        ScreenRig r;
        r.Load(scene);
        r.rig.RunFrames(2);
        EXPECT_FALSE(r.engine().QuitRequested()) << scene;
        r.rig.input().PressEscape();
        r.rig.RunFrames(1);
        EXPECT_TRUE(r.engine().QuitRequested()) << scene;
    }
}

}  // namespace
}  // namespace pool::test
