// The once-a-day gate of the wheel and bonus-reel buttons: each case runs on
// both buttons, which must answer alike (the reel pays into the wheel's day).
#include "profile/DailyGate.h"

#include <functional>
#include <ostream>
#include <string>
#include <tuple>

#include "ProfileFixture.h"
#include "engine/ui/Text.h"
#include "profile/BonusLoader.h"
#include "profile/SavedData.h"
#include "profile/WheelLoader.h"

namespace pool {
namespace {

struct Gate {
    const char* scene;  // the screen the button opens, and the gate's name
    // Adds the button's component to `o` with its refusal label; returns its press.
    std::function<void()> (*add)(GameObject& o, Text* error);
};

std::function<void()> AddWheel(GameObject& o, Text* error) {
    auto* loader = o.AddComponent<WheelLoader>();
    loader->errorUI = error;
    return [loader] { loader->LoadWheel(); };
}
std::function<void()> AddBonus(GameObject& o, Text* error) {
    auto* loader = o.AddComponent<BonusLoader>();
    loader->errorUI = error;
    return [loader] { loader->LoadBonus(); };
}

struct Day {
    const char* name;
    int storedDay;  // the wheel's stored day; 0: nothing stored
    int today;      // day of the month
    bool opens;
};

using GateCase = std::tuple<Gate, Day>;
void PrintTo(const Gate& gate, std::ostream* out) { *out << gate.scene; }
void PrintTo(const Day& day, std::ostream* out) { *out << day.name; }

// A profile, the refusal label and the button of `gate`.
class GateFixture : public testing::ProfileFixture {
protected:
    void Build(const Gate& gate) {
        rig.engine().Scenes().Register("Bonus", [](Scene&) {});
        error = rig.scene().CreateObject("Error")->AddComponent<Text>();
        press = gate.add(*rig.scene().CreateObject("Button"), error);
    }
    Text* error = nullptr;
    std::function<void()> press;
};

class DailyGateTest : public GateFixture, public ::testing::WithParamInterface<GateCase> {
protected:
    DailyGateTest() { Build(std::get<0>(GetParam())); }
};

class DailyGateNextDay : public GateFixture, public ::testing::WithParamInterface<Gate> {
protected:
    DailyGateNextDay() { Build(GetParam()); }
};

TEST_P(DailyGateTest, OpensTheScreenUnlessTheWheelPaidToday) {
    const auto& [gate, day] = GetParam();
    if (day.storedDay != 0) SavedData::SaveLastDayWheel(day.storedDay);
    rig.SetDay(day.today);
    press();
    // The label is read before the next frame's scene load frees it with this screen.
    EXPECT_EQ(error->text, day.opens ? "" : "You used wheel for today.");
    rig.RunFrames(1);
    EXPECT_EQ(ActiveScene(), day.opens ? gate.scene : "Here");
    // The gate only reads the day; the screen's payout writes it.
    EXPECT_EQ(store().HasKey("LAST_DAY_WHEEL_REWARDED"), day.storedDay != 0);
    if (day.storedDay != 0) {
        EXPECT_EQ(SavedData::GetLastDayWheel(), day.storedDay);
    }
}

TEST_P(DailyGateNextDay, ARefusedPressOpensOnTheNextDay) {
    SavedData::SaveLastDayWheel(9);
    rig.SetDay(9);
    press();
    rig.RunFrames(1);
    ASSERT_EQ(ActiveScene(), "Here");
    rig.SetDay(10);
    press();
    rig.RunFrames(1);
    EXPECT_EQ(ActiveScene(), GetParam().scene);
}

INSTANTIATE_TEST_SUITE_P(
    WheelAndBonus, DailyGateTest,
    ::testing::Combine(::testing::Values(Gate{"Wheel", AddWheel}, Gate{"Bonus", AddBonus}),
                       ::testing::Values(Day{"FreshProfileOpens", 0, 9, true}, Day{"DayBeforeOpens", 8, 9, true},
                                         Day{"DayAfterOpens", 10, 9, true}, Day{"PaidTodayIsRefused", 9, 9, false})),
    [](const ::testing::TestParamInfo<GateCase>& info) {
        return std::string(std::get<0>(info.param).scene) + "_" + std::get<1>(info.param).name;
    });
INSTANTIATE_TEST_SUITE_P(WheelAndBonus, DailyGateNextDay, ::testing::Values(Gate{"Wheel", AddWheel}, Gate{"Bonus", AddBonus}),
                         [](const ::testing::TestParamInfo<Gate>& info) { return std::string(info.param.scene); });

}  // namespace
}  // namespace pool
