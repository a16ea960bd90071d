/*
 * Checks when scene loads take effect: LoadSceneNow switches the active scene inside the call,
 * while the other load requests wait until a frame runs. Each test builds its own kit, whose scene
 * builders put one component with a known field value on a root object. That value shows whether
 * Awake ran before or after the builder finished, and the listener count shows how many loads
 * really happened.
 */
#include "tests/engine/EngineTestKit.h"

namespace pool::test {
namespace {

class Configured : public Component {
public:
    int value = 0;
    // Starts at -1, so an Awake that never ran differs from one that ran before the builder set
    // the value, which would record 0.
    int seenAtAwake = -1;
    bool started = false;
    void Awake() override { seenAtAwake = value; }
    void Start() override { started = true; }
};

struct ScenesKit : EngineKit {
    int loads = 0;
    ScenesKit() {
        SceneManager& scenes = engine.Scenes();
        for (const char* name : {"Consent", "Login", "Main"})
            scenes.Register(name, [name](Scene& s) {
                s.CreateObject(std::string(name) + " Root")->AddComponent<Configured>()->value = 7;
            });
        scenes.SetBuildOrder({"Consent", "Login", "Main"});
        scenes.AddLoadedListener([this](Scene&) { ++loads; });
    }
};

TEST(SceneManager, NextInBuildOrderAndTheActiveSceneIndex) {
    ScenesKit kit;
    kit.engine.Scenes().LoadSceneNow("Consent");
    EXPECT_EQ(kit.engine.Scenes().ActiveBuildIndex(), 0);
    kit.engine.Scenes().LoadNextInBuildOrder();
    EXPECT_EQ(kit.engine.Scenes().ActiveSceneName(), "Consent");  // deferred to the end of the frame
    kit.Run();
    EXPECT_EQ(kit.engine.Scenes().ActiveSceneName(), "Login");
    EXPECT_EQ(kit.engine.Scenes().ActiveBuildIndex(), 1);
    EXPECT_EQ(kit.loads, 2);
    EXPECT_NE(kit.scene().Find("Login Root"), nullptr);
    EXPECT_EQ(kit.scene().Find("Consent Root"), nullptr);
}

TEST(SceneManager, AwakeSeesTheBuilderFieldValuesAndStartWaitsForTheNextFrame) {
    ScenesKit kit;
    kit.engine.Scenes().LoadSceneNow("Main");
    auto* c = kit.scene().FindFirst<Configured>();
    EXPECT_EQ(c->seenAtAwake, 7);
    EXPECT_FALSE(c->started);
    kit.Run();
    EXPECT_TRUE(c->started);
}

TEST(SceneManager, LastLoadRequestOfAFrameWins) {
    ScenesKit kit;
    kit.engine.Scenes().LoadScene("Login");
    kit.engine.Scenes().LoadScene("Main");
    kit.Run();
    EXPECT_EQ(kit.engine.Scenes().ActiveSceneName(), "Main");
    // Login was replaced before the frame ended, so the loaded listener never fired for it.
    EXPECT_EQ(kit.loads, 1);
}

}  // namespace
}  // namespace pool::test
