#pragma once
// One ball of the computer match (see TableBall): it finds the seats, the
// controller and the launcher once at start.
#include <vector>

#include "engine/Handle.h"
#include "shot/TableBall.h"

namespace pool {

class GameManagerAI;
class PlayerAI;
class WhiteBallLauncherAI;

class BallAI : public TableBall {
public:
    std::vector<Handle<PlayerAI>> PLayers;
    Handle<GameManagerAI> GMAI;
    Handle<WhiteBallLauncherAI> WhiteBallLauncher;

    void Start() override;
    void OnCollisionEnter(const Collision& collision) override;
    void OnTriggerEnter(Collider& other) override;

    // Makes the launcher orbit this ball at the distance of two touching balls.
    void Snap();
};

}  // namespace pool
