#pragma once
// The computer match's table: decides every frame whether all balls rest,
// then stops them and lets the seat on turn resolve its shot; colours the
// cloth by stake; a press on the cloth starts the human's aiming.
#include <vector>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "platform/Renderer.h"

namespace pool {

class BallAI;
class GameManagerAI;
class PlayerAI;
class WhiteBallLauncherAI;

class TableAI : public Component {
public:
    platform::Material blueTable;
    platform::Material greenTable;
    platform::Material redTable;
    bool allBallsAreStill = true;
    Handle<WhiteBallLauncherAI> WhiteBAllLauncherai;
    std::vector<Handle<PlayerAI>> Players;
    std::vector<Handle<BallAI>> balls;  // every ball at start; pocketed ones are skipped
    Handle<GameManagerAI> GMAI;

    static constexpr float kRestSpeed = 0.02f;  // units per second, per velocity component

    void Start() override;
    void Update() override;
    void OnPointerDown(const PointerEventData& data) override;
    void OnPointerUp(const PointerEventData& data) override;

    // Still unless some remaining ball moves faster than 0.02 along x, y or z.
    void TestIfAllBallsAreStill();
    void StopAllBalls();
    // Blue, then the stake's colour when the stake is one of the six levels.
    void AssignTableColor();
    bool LocalPlayerHasTurn() const;

private:
    void SetCloth(const platform::Material& material);
};

}  // namespace pool
