#pragma once
// One ball of the computer match: identity and start spot, its warning sign
// and deflection line, the snap of the aim onto it, the spin correction and
// the click at ball contacts.
#include <vector>

#include "common/Ball.h"
#include "common/Vector3.h"
#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/render/SpriteRenderer.h"
#include "platform/Audio.h"

namespace pool {

class GameManagerAI;
class PlayerAI;
class WhiteBallLauncherAI;

class BallAI : public Component {
public:
    platform::ClipId collisionSound = 0;
    Handle<SpriteRenderer> sign;  // warning mark; none on the white ball
    BallColor ballColor = BallColor::blue;
    BallKind ballKind = BallKind::solid;
    Vector3 initialPos;  // position at start; the cue ball is re-spotted from it
    std::vector<Handle<PlayerAI>> PLayers;
    Handle<GameManagerAI> GMAI;
    Handle<WhiteBallLauncherAI> WhiteBallLauncher;

    static constexpr float kClickSpeed = 2.0f;  // units per second along x or z

    void Start() override;
    void OnCollisionEnter(const Collision& collision) override;
    void OnCollisionExit(const Collision& collision) override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

    void EnableWarning();
    void DisableWarning();
    // Makes the launcher orbit this ball at the distance of two touching balls.
    void Snap();
    // Collapses this ball's deflection line and hides its warning (not on the white ball).
    void RemoveLine();

    bool IsWhite() const { return ballColor == BallColor::white; }
    bool IsBlack() const { return ballColor == BallColor::black; }
};

}  // namespace pool
