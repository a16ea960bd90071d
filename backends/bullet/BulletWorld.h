#pragma once
// The physics world on Bullet (single precision).
//
// Behaviour beyond the interface's contract, which the engine can rely on:
// - A body's enabled solid colliders form one Bullet shape: the collider's own
//   shape when there is one centred collider, otherwise a compound of them.
//   Trigger colliders are separate ghost objects moved to follow the body at
//   the end of every step and on every teleport.
// - Notices describe the overlaps found during a step (at the poses the step
//   started from). Contact notices need at least one dynamic body in the pair;
//   trigger notices need at least one collider attached to a body, and a pair of
//   two triggers gives one notice naming the earlier-created one as `trigger`.
// - A pair that parts because a collider was disabled gets its end or exit
//   notice at the next step; a destroyed collider's pairs end silently.
// - A kinematic body keeps zero velocity: setting one is ignored until it is
//   dynamic again. Destroying a body destroys its colliders.
// - Two moving spheres that a step finds overlapping while they approach are
//   answered as at the moment they touched: the normal is their line of
//   centres then and nothing pushes the overlap apart as added speed. Spheres
//   put into each other are pushed apart as usual.
#include <memory>

#include "platform/Physics.h"

namespace pool::bullet {

// A new, empty world with no gravity; the caller sets gravity and fills it.
std::unique_ptr<platform::PhysicsWorld> CreatePhysicsWorld();

}  // namespace pool::bullet
