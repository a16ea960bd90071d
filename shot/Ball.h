#pragma once
// One ball of the online match (cue ball included): identity and start spot,
// its warning sign and deflection line, the snap of the aim onto it, the spin
// correction and the click at ball contacts. Its object carries a network
// view (networked destruction when pocketed, and the position stream from
// the leader's simulation).
#include "common/Ball.h"
#include "common/Vector3.h"
#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/render/SpriteRenderer.h"
#include "platform/Audio.h"

namespace pool {

class Table;

class Ball : public Component {
public:
    platform::ClipId collisionSound = 0;
    Handle<SpriteRenderer> sign;  // warning mark; none on the white ball
    BallColor ballColor = BallColor::blue;
    BallKind ballKind = BallKind::solid;
    Vector3 initialPos;  // position at start; the cue ball is re-spotted from it

    static constexpr float kClickSpeed = 2.0f;  // units per second along x or z

    void Start() override;
    // A ball the table has stopped also stops turning, so its last streamed state is a state at rest.
    void LateUpdate() override;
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

private:
    Handle<Table> table;
};

}  // namespace pool
