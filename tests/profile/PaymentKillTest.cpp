// Coins and the change that goes with them are stored together: a game killed
// at any moment during the first login, the daily reward, the wheel payout or
// a cue purchase never pays twice and never takes coins without the cue.
// Each run is a child process playing the four on a real profile file, killed
// at a random moment inside one of them.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <random>

#include "testing/HeadlessRig.h"
#include "backends/sqlite/SqliteSettingsStore.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/SceneManager.h"
#include "engine/StaticState.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "online/Login.h"
#include "profile/Bank.h"
#include "profile/BuyButton.h"
#include "profile/DailyReward.h"
#include "profile/SavedData.h"
#include "profile/Wheel.h"
#include "tests/sqlite/TempFolder.h"

namespace pool {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kDay = 12;
constexpr int kWheelReward = 700;
constexpr int kCuePrice = 500;
constexpr int kSteps = 4;  // first login, daily reward, wheel, cue purchase

// Plays the four coin movements on the profile file, writing one byte to
// `progress` before the first and after each; never returns.
[[noreturn]] void PlayInChild(const std::filesystem::path& file, int progress) {
    sqlite::SqliteSettingsStore store(file);
    headless::RigOptions options;
    options.physics = false;
    options.day = kDay;
    options.settingsStore = &store;
    headless::HeadlessRig rig(options);
    StaticState::ResetAll();
    for (const char* name : {"Here", "Main"}) rig.engine().Scenes().Register(name, [](Scene&) {});
    rig.engine().Scenes().LoadSceneNow("Here");
    Scene& scene = rig.scene();
    scene.CreateObject("Bank")->AddComponent<Bank>();

    InputField* field = scene.CreateObject("Name")->AddComponent<InputField>();
    field->SetText("Ann");
    Login* login = scene.CreateObject("Login")->AddComponent<Login>();
    login->usernameInput = field;
    login->errorUI = scene.CreateObject("Error")->AddComponent<Text>();

    DailyReward* daily = scene.CreateObject("Daily")->AddComponent<DailyReward>();
    Wheel* wheel = scene.CreateObject("Wheel")->AddComponent<Wheel>();
    wheel->reward = kWheelReward;

    Text* price = scene.CreateObject("Price")->AddComponent<Text>();
    price->text = std::to_string(kCuePrice);
    GameObject* cueObject = scene.CreateObject("Cue 2");
    scene.CreateObject("Label", cueObject)->AddComponent<Text>()->text = "Buy";
    BuyButton* cue = cueObject->AddComponent<BuyButton>();
    cue->cuePriceUI = price;
    cue->cueId = 2;

    auto step = [progress] {
        char mark = 's';
        if (write(progress, &mark, 1) != 1) _exit(2);
    };
    step();
    login->LoginToMaster(true);
    step();
    daily->GetDailyReward();
    step();
    wheel->GiveReward();
    step();
    cue->OnButtonPressed();
    cue->ConfirmPurchase();
    step();
    for (;;) pause();
}

struct Outcome {
    bool killed = false;
    int stepsDone = 0;
    Clock::duration stepsTook{};  // from the first mark to the last one read before the kill
};

// One child, killed `delay` after it reported `afterSteps` steps done.
Outcome RunChild(const std::filesystem::path& file, int afterSteps, Clock::duration delay) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return {};
    std::fflush(stdout);
    pid_t child = fork();
    if (child == 0) {
        close(pipeEnds[0]);
        PlayInChild(file, pipeEnds[1]);
    }
    close(pipeEnds[1]);
    Outcome outcome;
    char mark;
    int marks = 0;
    // The first mark says the profile is open; each later one ends a step.
    Clock::time_point first;
    while (marks < afterSteps + 1 && read(pipeEnds[0], &mark, 1) == 1) {
        if (++marks == 1) first = Clock::now();
    }
    outcome.stepsTook = Clock::now() - first;
    Clock::time_point until = Clock::now() + delay;
    while (Clock::now() < until) {
    }
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    while (read(pipeEnds[0], &mark, 1) == 1) ++marks;
    close(pipeEnds[0]);
    outcome.killed = WIFSIGNALED(status);
    outcome.stepsDone = marks - 1;
    return outcome;
}

TEST(PaymentKillTest, AKilledGameNeverPaysTwiceNorTakesCoinsWithoutTheCue) {
    // How long one step takes on this machine, from an undisturbed run.
    sqlite::TempFolder timing;
    Outcome whole = RunChild(timing.path / "profile.sqlite", kSteps, {});
    ASSERT_EQ(whole.stepsDone, kSteps);
    Clock::duration perStep = whole.stepsTook / kSteps;

    std::mt19937 random(20261224);
    Clock::duration reach = perStep;
    int inside = 0;
    constexpr int kRuns = 48;
    for (int run = 0; run < kRuns; ++run) {
        sqlite::TempFolder folder;
        std::filesystem::path file = folder.path / "profile.sqlite";
        int afterSteps = run % kSteps;
        auto delay = std::chrono::duration_cast<Clock::duration>(
            reach * std::uniform_real_distribution<double>(0, 1)(random));
        Outcome outcome = RunChild(file, afterSteps, delay);
        ASSERT_TRUE(outcome.killed) << "run " << run;
        // The kill is aimed inside the step after `afterSteps`: a run that
        // got past it shortens the reach, one killed before it ended widens it.
        bool killedInsideStep = outcome.stepsDone == afterSteps;
        if (outcome.stepsDone < kSteps) ++inside;
        reach = std::chrono::duration_cast<Clock::duration>(killedInsideStep ? reach * 1.2
                                                                             : reach * 0.7);

        sqlite::SqliteSettingsStore after(file);
        ASSERT_FALSE(after.Status().replaced) << "run " << run;
        bool granted = after.GetInt("FIRST_LOGIN") == 1;
        bool daily = after.GetInt("LAST_DAY_REWARDED") == kDay;
        bool wheel = after.GetInt("LAST_DAY_WHEEL_REWARDED") == kDay;
        bool bought = after.GetInt("CUE_2_STATUS") == SavedData::kCueOwned;
        int expected = (granted ? 1200 : 0) + (daily ? 50000 : 0) + (wheel ? kWheelReward : 0) -
                       (bought ? kCuePrice : 0);
        EXPECT_EQ(after.GetInt("COINS"), expected)
            << "run " << run << ": granted " << granted << ", daily " << daily << ", wheel "
            << wheel << ", cue " << bought << " after " << outcome.stepsDone << " steps";
        EXPECT_EQ(after.GetInt("CUE_1_STATUS") == SavedData::kCueInUse, granted) << "run " << run;
        // What a step reported as done is on the disk.
        EXPECT_GE(granted + daily + wheel + bought, outcome.stepsDone) << "run " << run;
    }
    std::printf(
        "%d of %d runs were killed before the last step ended (one step takes about %.0f us)\n",
        inside, kRuns, std::chrono::duration<double, std::micro>(perStep).count());
}

}  // namespace
}  // namespace pool
