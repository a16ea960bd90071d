/*
 * Checks delayed and repeating routines by running frames of 1/60 s and looking at what their
 * callbacks recorded. Ticker and Chain schedule their work in Start, which runs in the first
 * frame, so due times count from there and not from the object's creation.
 */
#include "tests/engine/EngineTestKit.h"

namespace pool::test {
namespace {

class Ticker : public Component {
public:
    int ticks = 0;
    // Starts true so that a false value proves the one-shot both ran and found itself no longer
    // pending.
    bool runningInside = true;
    RoutineId once = 0, repeating = 0;
    void Start() override {
        once = After(0.5f, [this] { runningInside = IsRoutineRunning(once); });
        repeating = Every(0.1f, 0.25f, [this] { ++ticks; });
    }
};

TEST(Routines, RepeatingRoutineRunsAtItsPeriodAndAOneShotIsClearedBeforeItRuns) {
    EngineKit kit;
    auto* t = kit.scene().CreateObject("Ticker")->AddComponent<Ticker>();
    kit.Run(60);  // one second: ticks at 0.1+1/60, 0.35.., 0.60.., 0.85..
    EXPECT_EQ(t->ticks, 4);
    EXPECT_FALSE(t->runningInside);
    EXPECT_FALSE(t->IsRoutineRunning(t->once));
    EXPECT_TRUE(t->IsRoutineRunning(t->repeating));
    t->CancelRoutine(t->repeating);
    kit.Run(60);
    EXPECT_EQ(t->ticks, 4);
}

TEST(Routines, RoutinesDieWithTheirComponent) {
    EngineKit kit;
    auto* t = kit.scene().CreateObject("Ticker")->AddComponent<Ticker>();
    kit.Run();
    // The id is copied out first, because t must not be read after its object is destroyed.
    RoutineId repeating = t->repeating;
    kit.scene().Destroy(&t->gameObject());
    kit.Run(60);
    EXPECT_FALSE(kit.engine.Routines().IsPending(repeating));
    // Counts the one-shot as well. A routine left behind would call a lambda holding a pointer to
    // the destroyed component.
    EXPECT_EQ(kit.engine.Routines().size(), 0u);
}

class Chain : public Component {
public:
    std::vector<std::string> steps;
    void Start() override {
        After(0.2f, [this] {
            steps.push_back(At(engine(), "wait done"));
            // Scheduled from inside the first callback, so its 0.2 s count from the frame in which
            // that one ran.
            After(0.2f, [this] { steps.push_back(At(engine(), "second wait done")); });
        });
    }
};

TEST(Routines, ChainedAfterCallsFormAMultiStepRoutine) {
    EngineKit kit;
    auto* c = kit.scene().CreateObject("Chain")->AddComponent<Chain>();
    kit.Run(30);
    // Started at frame 1 (t = 1/60): 13/60 falls in frame 13, then 12 frames more.
    EXPECT_EQ(c->steps, (std::vector<std::string>{"wait done@13", "second wait done@25"}));
}

TEST(Routines, TimeScaleZeroHoldsRoutines) {
    EngineKit kit;
    auto* t = kit.scene().CreateObject("Ticker")->AddComponent<Ticker>();
    kit.Run();
    kit.engine.SetTimeScale(0.0f);
    // Two seconds' worth of frames that must not bring the first tick any closer.
    kit.Run(120);
    EXPECT_EQ(t->ticks, 0);
    kit.engine.SetTimeScale(1.0f);
    kit.Run(10);
    // The tick is due 0.1 s after Start, and 10 frames give about 0.167 s; the next one, 0.25 s
    // later, is still out of reach.
    EXPECT_EQ(t->ticks, 1);
}

}  // namespace
}  // namespace pool::test
