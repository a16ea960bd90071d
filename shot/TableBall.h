#pragma once
// What every ball of either match kind is (cue ball included): its identity
// and start spot, its warning sign and deflection line, the snap of the aim
// onto it, and the click at fast contacts. The match kinds' balls add how
// they find the shooter, the launcher and the spin selector.
#include "common/Ball.h"
#include "common/Vector3.h"
#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/render/SpriteRenderer.h"
#include "platform/Audio.h"

namespace pool {

class GameObject;

class TableBall : public Component {
public:
    platform::ClipId collisionSound = 0;
    Handle<SpriteRenderer> sign;  // warning mark; none on the white ball
    BallColor ballColor = BallColor::blue;
    BallKind ballKind = BallKind::solid;
    Vector3 initialPos;  // position at start; the cue ball is re-spotted from it

    static constexpr float kClickSpeed = 2.0f;  // units per second along x or z

    // A contact that ends gives the ball its sound back.
    void OnCollisionExit(const Collision& collision) override;
    void OnTriggerExit(Collider& other) override;

    void EnableWarning();
    void DisableWarning();
    // Collapses this ball's deflection line and hides its warning (not on the white ball).
    void RemoveLine();

    bool IsWhite() const { return ballColor == BallColor::white; }
    bool IsBlack() const { return ballColor == BallColor::black; }

protected:
    // Start spot, click clip and warning sign; the sign starts hidden.
    void TakeStartState();
    // The aim line's box and the ghost ball are the two aim-guide volumes.
    static bool IsAimGuide(const GameObject& object);
    // The rest of an aim-guide contact once the shooter's group is known: the warning
    // when the groups are shown and this ball belongs to the other group, then the snap.
    template <class Launcher>
    void ReactToAimGuide(BallKind shooterGroup, bool groupsShown, Launcher* launcher) {
        if (groupsShown && !IsWhite() && !IsBlack() && shooterGroup != ballKind) EnableWarning();
        if (!IsWhite()) SnapOnto(launcher);
    }
    // Makes the launcher orbit this ball at the distance of two touching balls.
    template <class Launcher>
    void SnapOnto(Launcher* launcher) {
        if (!launcher) return;
        launcher->SetCircle(transform().position(), transform().lossyScale().x);
        launcher->snappedOnBall = true;
    }
    // A ball-to-ball contact sounds once: the first ball to handle it silences the other.
    void SilenceOther(const Collision& collision);
    // The click of a contact, once the match has started and the ball is fast enough.
    void ClickIfFast(bool gameStarted);
};

}  // namespace pool
