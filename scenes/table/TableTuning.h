#pragma once
// Recommended physics numbers for the pool table scene, in world units (one
// unit = one ball diameter, 57 mm) and seconds. The table scene builder makes
// its bodies and colliders from these; tests/physics and bench/physics prove
// them on a racked test table. Plain data: it names no physics library.
//
// The physics world combines a pair's friction and restitution as the product of the two
// sides' values, and its rolling friction as rollingA * frictionB +
// rollingB * frictionA, so the cloth and cushions carry the other half of
// each pair value named below.
//
// Measured on the match table over sixteen full-power breaks across the rack's
// face: 0.44 balls pocketed on average, rest after 10.2 s on average and 12.4 s
// at worst. On the bare racked test table a half-power straight shot rolls the
// object ball 27.5 units on average. The world caps one step's rolling-friction impulse at the
// combined coefficient, so that deceleration holds for this fixed step only.

namespace pool::scenes::table {

struct TableTuning {
    // Real gravity in ball diameters: 9.81 m/s² / 0.05715 m.
    float gravity = 171.7f;           // units per second², along -y
    float fixedStep = 1.0f / 120.0f;  // seconds per physics step

    // Playing surface inside the cushions' noses: 2:1, between a 7-ft and a
    // 9-ft table in ball diameters. The cloth's top face lies at y = 0.
    float tableLength = 40.0f;       // units along x
    float tableWidth = 20.0f;        // units along z
    float cushionHeight = 0.635f;    // units from the cloth to the cushion's top
    float cornerPocketMouth = 2.0f;  // units across the corner pocket's jaws
    float sidePocketMouth = 2.25f;   // units across the side pocket's jaws

    float ballRadius = 0.5f;  // units
    float ballMass = 1.0f;    // mass units; all balls equal, only ratios matter
    // Light damping; the rolling friction does most of the slowing and stops
    // balls dead instead of letting them creep.
    float ballLinearDamping = 0.05f;   // fraction of velocity removed per second
    float ballAngularDamping = 0.2f;   // fraction of spin removed per second
    float ballFriction = 0.22f;          // ball-ball 0.05, ball-cloth 0.11
    float ballRollingFriction = 0.002f;  // units; with the cloth 0.0018
    // Two balls meet at the touch (the physics world takes their contact back
    // to it), so no push-out adds to their speed: real balls' 0.92 to 0.98, at its upper end.
    float ballRestitution = 0.985f;      // ball-ball 0.97

    // Slicker than real cloth: a full-power shot here is a fifth of a real break, and a
    // cue ball still sliding when it meets the rack brings more of it to the rack.
    float clothFriction = 0.5f;
    float clothRestitution = 0.0f;  // a dropped ball does not bounce
    float clothRollingFriction = 0.0f;
    float cushionFriction = 1.0f;       // ball-cushion 0.22
    float cushionRestitution = 0.82f;   // ball-cushion 0.8

    // Below this speed the cloth brakes a rolling ball hard, as real cloth does.
    float clothStopSpeed = 0.8f;         // units per second
    float clothStopDeceleration = 2.0f;  // units per second²

    float fullPowerSpeed = 30.0f;  // units per second of a full-power shot
    float restSpeed = 0.02f;       // units per second; every component at most this is at rest
};

}  // namespace pool::scenes::table
