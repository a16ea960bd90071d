/*
 * Checks the order in which components get their callbacks within a frame. Components append their
 * label to a shared log from Start, Update and LateUpdate, and the tests compare that log with the
 * expected sequence after one run. The parameterised test varies the creation order across classes
 * with different update orders; the last test keeps the class the same, so that only creation
 * order decides.
 */
#include <ostream>
#include <string>
#include <vector>

#include "tests/engine/EngineTestKit.h"

// A namespace of its own: other files of this test program have helpers of
// the same names, and the unity build compiles them into one translation unit.
namespace pool::test::update_order_test {
namespace {

// Each order makes a separate class with its own kUpdateOrder. The log must be set before a frame
// runs, because the callbacks use it unchecked.
template <int Order>
class Stepper : public Component {
public:
    static constexpr int kUpdateOrder = Order;
    EventLog* log = nullptr;
    std::string label;
    void Start() override { log->push_back("start " + label); }
    void Update() override { log->push_back(label); }
    void LateUpdate() override { log->push_back("late " + label); }
};

using Early = Stepper<-5>;
using Plain = Stepper<0>;
using Late = Stepper<10>;

struct Case {
    std::vector<int> creation;  // 0 early, 1 plain, 2 late
};

// The creation order as words, e.g. "LatePlainEarly": the case's name and its printed value.
std::string CreationOrder(const Case& c) {
    static constexpr const char* kKinds[] = {"Early", "Plain", "Late"};
    std::string words;
    for (int kind : c.creation) words += kKinds[kind];
    return words;
}
// GoogleTest finds this by its name and parameter type, and prints the words when a case fails.
void PrintTo(const Case& c, std::ostream* out) { *out << CreationOrder(c); }

class UpdateOrder : public testing::TestWithParam<Case> {};

TEST_P(UpdateOrder, EarlierClassOrderStepsFirstWhateverTheCreationOrder) {
    EngineKit kit;
    EventLog log;
    GameObject* o = kit.scene().CreateObject("Holder");
    for (int kind : GetParam().creation) {
        if (kind == 0) {
            auto* c = o->AddComponent<Early>();
            c->log = &log, c->label = "early";
        } else if (kind == 1) {
            // Placed on another object, so the order must hold across objects and not just among
            // the components of one.
            auto* c = kit.scene().CreateObject("Other")->AddComponent<Plain>();
            c->log = &log, c->label = "plain";
        } else {
            auto* c = o->AddComponent<Late>();
            c->log = &log, c->label = "late";
        }
    }
    kit.Run();
    // The phases do not interleave: the three Starts come first, then the Updates, then the
    // LateUpdates, each sorted by class order.
    EXPECT_EQ(log, (EventLog{"start early", "start plain", "start late", "early", "plain", "late", "late early",
                             "late plain", "late late"}));
}

// The case names must be unique and made of letters, digits or underscores, which the joined words
// satisfy.
INSTANTIATE_TEST_SUITE_P(AllCreationOrders, UpdateOrder,
                         testing::Values(Case{{0, 1, 2}}, Case{{2, 1, 0}}, Case{{1, 2, 0}}, Case{{2, 0, 1}}),
                         [](const testing::TestParamInfo<Case>& info) { return CreationOrder(info.param); });

TEST(UpdateOrderWithinAClass, SameOrderRunsInCreationOrder) {
    EngineKit kit;
    EventLog log;
    for (const char* name : {"a", "b", "c"}) {
        auto* c = kit.scene().CreateObject(name)->AddComponent<Plain>();
        c->log = &log, c->label = name;
    }
    kit.Run();
    // Entries 0 to 2 are the Starts, so the Updates are entries 3 to 5.
    EXPECT_EQ(EventLog(log.begin() + 3, log.begin() + 6), (EventLog{"a", "b", "c"}));
}

}  // namespace
}  // namespace pool::test::update_order_test
