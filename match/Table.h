#pragma once
// The online table: decides every frame, on each peer, whether all balls rest
// (then stops them and lets the shooter's peer resolve the shot), colours the
// cloth by the stake, and turns a press on the cloth into the start of aiming
// for the local player on turn.
#include <vector>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "platform/Renderer.h"

namespace pool {

class Ball;
class GameManager;
class Player;
class WhiteBallLauncher;

class Table : public Component {
public:
    platform::Material blueTable;
    platform::Material greenTable;
    platform::Material redTable;
    platform::Material orangeTable;  // chosen by no stake
    bool allBallsAreStill = true;
    std::vector<Handle<Ball>> balls;  // every ball at start, the cue ball included
    Handle<GameManager> GM;
    std::vector<Handle<Player>> players;
    Handle<WhiteBallLauncher> whiteballlauncher;

    static constexpr float kRestSpeed = 0.02f;  // units per second, per velocity component

    void Start() override;
    void Update() override;
    void OnPointerDown(const PointerEventData& data) override;
    void OnPointerUp(const PointerEventData& data) override;

    void AssignTableColor();
    // Sets allBallsAreStill; at rest stops every ball and lets the shooter resolve the shot.
    void TestIfAllBallsAreStill();
    void StopAllBalls();
    bool LocalPlayerHasTurn();
    void findPlayersFix();
};

}  // namespace pool
