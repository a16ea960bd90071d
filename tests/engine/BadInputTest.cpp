/*
 * Pins what happens on wrong names, dead handles and a missing next scene. POOL_ASSERTS_FATAL
 * selects one of two forms of the first three cases at compile time: either the process must die
 * with the message, or the mistake is logged and the engine carries on. The last case is logged in
 * both builds.
 */
#include "engine/Templates.h"
#include "tests/engine/EngineTestKit.h"

namespace pool::test {
namespace {

class Anything : public Component {};

#if POOL_ASSERTS_FATAL

TEST(BadInputDeathTest, UnknownSceneNameAsserts) {
    EngineKit kit;
    EXPECT_DEATH(kit.engine.Scenes().LoadScene("Nowhere"), "no scene named \"Nowhere\"");
}

TEST(BadInputDeathTest, MissingTemplateAsserts) {
    EngineKit kit;
    EXPECT_DEATH(kit.engine.Templates().Instantiate("Ghost"), "no template named \"Ghost\"");
}

TEST(BadInputDeathTest, ReachingThroughAHandleToADestroyedObjectAsserts) {
    EngineKit kit;
    Handle<GameObject> h = kit.scene().CreateObject("Gone");
    kit.scene().Destroy(h.Get());
    kit.Run();
    EXPECT_DEATH((void)h->GetComponent<Anything>(), "empty handle");
}

#else

TEST(BadInput, UnknownSceneNameLogsAndLeavesTheSceneAlone) {
    EngineKit kit;
    LogCapture log;
    kit.engine.Scenes().LoadScene("Nowhere");
    kit.Run();
    EXPECT_TRUE(log.Contains("no scene named \"Nowhere\""));
    EXPECT_FALSE(kit.engine.Scenes().IsLoadPending());
    EXPECT_EQ(kit.engine.Scenes().ActiveSceneName(), "");
}

TEST(BadInput, MissingTemplateLogsAndGivesNothing) {
    EngineKit kit;
    LogCapture log;
    EXPECT_EQ(kit.engine.Templates().Instantiate("Ghost"), nullptr);
    EXPECT_TRUE(log.Contains("no template named \"Ghost\""));
    EXPECT_EQ(kit.scene().objectCount(), 0u);
}

TEST(BadInput, ReachingThroughAHandleToADestroyedObjectLogsAndYieldsNull) {
    EngineKit kit;
    LogCapture log;
    Handle<GameObject> h = kit.scene().CreateObject("Gone");
    kit.scene().Destroy(h.Get());
    kit.Run();
    // The operator is called by name to get the bare pointer; writing h->member would go on to
    // dereference the null.
    EXPECT_EQ(h.operator->(), nullptr);
    EXPECT_TRUE(log.Contains("empty handle"));
}

#endif

TEST(BadInput, LoadingPastTheEndOfTheBuildOrderLogsAndStays) {
    EngineKit kit;
    LogCapture log;
    kit.engine.Scenes().Register("Only", [](Scene&) {});
    kit.engine.Scenes().SetBuildOrder({"Only"});
    kit.engine.Scenes().LoadSceneNow("Only");
    // "Only" is both first and last in the order, so there is no next scene and it must still be
    // active after the frame below.
    kit.engine.Scenes().LoadNextInBuildOrder();
    kit.Run();
    EXPECT_EQ(kit.engine.Scenes().ActiveSceneName(), "Only");
    EXPECT_TRUE(log.Contains("last scene of the build order"));
}

}  // namespace
}  // namespace pool::test
