#pragma once
// A test table built from the recommended tuning: cloth, four cushions and
// sixteen balls, the object balls racked in a triangle on the foot spot and the
// cue ball on the head spot. Shared by the physics tests and benchmarks.
#include <memory>
#include <vector>

#include "scenes/table/TableTuning.h"
#include "platform/Physics.h"

namespace pool::physics_test {

struct RackedTable {
    scenes::table::TableTuning tuning;
    std::unique_ptr<platform::PhysicsWorld> world;
    platform::ColliderId cloth = 0;
    std::vector<platform::ColliderId> cushions;
    std::vector<platform::BodyId> balls;  // the cue ball first
    std::vector<platform::ColliderId> ballColliders;
};

// Cloth and cushions only.
RackedTable BuildEmptyTable(const scenes::table::TableTuning& tuning = {});
// Adds a ball resting on the cloth at (x, z).
platform::BodyId AddBall(RackedTable& table, float x, float z);
// The empty table with the cue ball on the head spot and fifteen balls racked.
RackedTable BuildRackedTable(const scenes::table::TableTuning& tuning = {});

// Every ball's every velocity component is at most the rest speed.
bool AllBallsAtRest(const RackedTable& table);
// Steps until all balls rest or `maxSeconds` pass; returns the steps taken.
int StepUntilRest(RackedTable& table, float maxSeconds);

}  // namespace pool::physics_test
