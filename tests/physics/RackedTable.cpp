#include "tests/physics/RackedTable.h"

#include <cmath>

#include "backends/bullet/BulletWorld.h"

namespace pool::physics_test {

using platform::BodyDef;
using platform::BodyId;
using platform::ColliderDef;
using platform::ShapeType;

namespace {

constexpr float kRackGap = 0.002f;  // units between racked balls, so none start overlapping
constexpr float kCushionThickness = 2.0f;  // units

platform::ColliderId AddStaticBox(RackedTable& table, Vector3 center, Vector3 halfExtents, float friction,
                                  float restitution, float rollingFriction) {
    ColliderDef def;
    def.shape = ShapeType::box;
    def.position = center;
    def.halfExtents = halfExtents;
    def.friction = friction;
    def.restitution = restitution;
    def.rollingFriction = rollingFriction;
    return table.world->CreateCollider(def);
}

}  // namespace

RackedTable BuildEmptyTable(const scenes::table::TableTuning& tuning) {
    RackedTable table;
    table.tuning = tuning;
    table.world = bullet::CreatePhysicsWorld();
    table.world->SetGravity({0.0f, -tuning.gravity, 0.0f});
    float halfLength = tuning.tableLength * 0.5f;
    float halfWidth = tuning.tableWidth * 0.5f;
    table.cloth = AddStaticBox(table, {0.0f, -0.5f, 0.0f},
                               {halfLength + kCushionThickness, 0.5f, halfWidth + kCushionThickness},
                               tuning.clothFriction, tuning.clothRestitution, tuning.clothRollingFriction);
    float halfHeight = tuning.cushionHeight * 0.5f;
    float halfThickness = kCushionThickness * 0.5f;
    for (float side : {-1.0f, 1.0f}) {
        table.cushions.push_back(AddStaticBox(table, {side * (halfLength + halfThickness), halfHeight, 0.0f},
                                              {halfThickness, halfHeight, halfWidth + kCushionThickness},
                                              tuning.cushionFriction, tuning.cushionRestitution, 0.0f));
        table.cushions.push_back(AddStaticBox(table, {0.0f, halfHeight, side * (halfWidth + halfThickness)},
                                              {halfLength, halfHeight, halfThickness}, tuning.cushionFriction,
                                              tuning.cushionRestitution, 0.0f));
    }
    return table;
}

BodyId AddBall(RackedTable& table, float x, float z) {
    const scenes::table::TableTuning& tuning = table.tuning;
    BodyDef body;
    body.position = {x, tuning.ballRadius, z};
    body.mass = tuning.ballMass;
    body.linearDamping = tuning.ballLinearDamping;
    body.angularDamping = tuning.ballAngularDamping;
    body.friction = tuning.ballFriction;
    body.rollingFriction = tuning.ballRollingFriction;
    body.restitution = tuning.ballRestitution;
    body.continuousCollision = true;
    BodyId id = table.world->CreateBody(body);
    ColliderDef sphere;
    sphere.shape = ShapeType::sphere;
    sphere.body = id;
    sphere.radius = tuning.ballRadius;
    table.ballColliders.push_back(table.world->CreateCollider(sphere));
    table.balls.push_back(id);
    return id;
}

RackedTable BuildRackedTable(const scenes::table::TableTuning& tuning) {
    RackedTable table = BuildEmptyTable(tuning);
    float quarter = tuning.tableLength * 0.25f;
    AddBall(table, -quarter, 0.0f);
    float spacing = 2.0f * tuning.ballRadius + kRackGap;
    float rowStep = spacing * std::sqrt(3.0f) * 0.5f;
    for (int row = 0; row < 5; ++row) {
        for (int i = 0; i <= row; ++i) {
            AddBall(table, quarter + row * rowStep, (i - row * 0.5f) * spacing);
        }
    }
    return table;
}

bool AllBallsAtRest(const RackedTable& table) {
    float rest = table.tuning.restSpeed;
    for (BodyId ball : table.balls) {
        Vector3 v = table.world->GetLinearVelocity(ball);
        if (std::fabs(v.x) > rest || std::fabs(v.y) > rest || std::fabs(v.z) > rest) return false;
    }
    return true;
}

int StepUntilRest(RackedTable& table, float maxSeconds) {
    int maxSteps = static_cast<int>(std::ceil(maxSeconds / table.tuning.fixedStep));
    for (int step = 1; step <= maxSteps; ++step) {
        table.world->Step(table.tuning.fixedStep);
        if (AllBallsAtRest(table)) return step;
    }
    return maxSteps;
}

}  // namespace pool::physics_test
