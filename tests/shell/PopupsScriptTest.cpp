#include "shell/PopupsScript.h"

#include "tests/online/ScreenRig.h"

namespace pool::test {
namespace {

TEST(PopupsScript, OptionsOpenAndCloseUnderTheGlobalCanvas) {
    ScreenRig r;
    r.Load("Main");
    EXPECT_FALSE(r.Shown("Options"));
    r.Click("Options Button");
    EXPECT_TRUE(r.Shown("Options"));
    EXPECT_EQ(r.Find("Options")->parent(), r.Find("Canvas Global"));
    r.Click("Close Button");
    EXPECT_FALSE(r.Shown("Options"));
}

}  // namespace
}  // namespace pool::test
