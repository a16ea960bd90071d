#pragma once
// The online match's cue-ball launcher on "White Ball": aiming by drag with
// the aim line and ghost ball, snapped aiming around a ball, ball in hand
// (pick up, carry inside the table, put down, sent to every peer), and the
// launch, whose velocity travels to every peer and which only the leader
// applies. It carries the spin correction the spin selector writes.
//
// Spin online: the selector writes trickShotAdd on the shooter's peer, but
// only the leader simulates. The shooter therefore sends its correction with
// the shot ("SetShotSpin_RPC", to the leader just before "SendVelocity_RPC"),
// and the leader's balls consume shotSpin, the correction of the shot under
// way, instead of the leader's own trickShotAdd.
#include <cstdint>
#include <vector>

#include "common/Vector3.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Handle.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "platform/Audio.h"

namespace pool {

class AudioSource;
class GameManager;
class NetworkView;
class Player;
class RigidBody;
class SphereCollider;

class WhiteBallLauncher : public Component {
public:
    float speed = 1.0f;            // drag sensitivity: scales the pointer's x and the ball height
    Handle<GameObject> outline;    // the ghost ball "White Ball Outline"
    Handle<GameObject> threshold;  // the aim point
    Vector3 initStartPos;          // raw pointer where the press or the snap began
    Vector3 startPos;              // raw pointer of the previous aiming frame
    Vector3 endPos;                // raw pointer of this aiming frame
    Vector3 trickShotAdd;          // spin correction set on this peer's selector
    platform::ClipId launchSound = 0;
    Handle<SpriteRenderer> arrows;  // ball-in-hand hint
    Handle<BoxCollider> trigger;    // pick-up box, on only while the local player holds a free ball
    float tableXLeft = -19.5f;      // world x bounds of the cloth
    float tableXRight = 19.5f;
    float tableYUp = 9.5f;          // world z bounds of the cloth
    float tableYDown = -9.5f;
    float angle = 0.0f;             // aim direction, degrees in the x-z plane
    bool aim = false;
    bool freeBall = false;          // the cue ball is being carried
    bool mouseDown = false;
    bool snappedOnBall = false;
    float circleAngle = 0.0f;       // degrees on the snap circle
    Handle<LineRenderer> lineRenderer;  // the aim line: point 0 cue ball, point 1 aim point
    Handle<Camera> mainCamera;
    Vector3 K;                      // snap circle centre
    float r = 0.0f;                 // snap circle radius
    Handle<GameManager> GM;
    std::vector<Handle<Player>> players;
    Handle<Player> player;          // reaches the cue object
    // The correction acting on the leader's simulation of the shot under way
    // (the shooter's trickShotAdd at its launch); zero elsewhere.
    Vector3 shotSpin;
    // Shots launched in this match, as every peer sees them (each "SendVelocity_RPC").
    int32_t shotCount = 0;

    static constexpr float kSnapDegreesPerUnit = 10.0f;  // degrees per raw unit of drag
    static constexpr float kDetachDistance = 6.0f;       // raw units from where the snap began
    static constexpr float kGhostOffset = 0.2f;          // units towards +z from a ball the aim meets
    static constexpr float kDegToRad = 0.017453292f;
    static constexpr float kRadToDeg = 57.29578f;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnPointerDown(const PointerEventData& data) override;
    void OnPointerUp(const PointerEventData& data) override;

    // Some live player object owned by this peer holds a free ball.
    bool LocalPlayerHasFreeBall();
    // Pointer on the table, clamped to the bounds, at the cue ball's height.
    Vector3 GetMousePos() const;
    // (pointer x * speed, ball height * speed, pointer z): z is not scaled.
    Vector3 GetMousePosRaw() const;
    // Leaves snapped aiming; the aim line starts at the cue ball again.
    void Detach();
    float CalculateAngle();
    // Collapses the aim line and the ghost ball's line; hides the ghost ball at the origin.
    void ResetLine();
    // Enters the geometry of snapped aiming around `center` (the caller sets snappedOnBall).
    void SetCircle(Vector3 center, float radius);
    void EnableFreeBall() { freeBall = true; }
    void DisableFreeBall() { freeBall = false; }
    void TeleportToBall(Vector3 position);
    void SetPosition_RPC(Vector3 pos);
    void findplayerFix();
    // Direction cue ball -> ghost ball times magnitude, keeping the ball's vertical speed.
    Vector3 CalculateVelocity(float magnitude) const;
    // The local player's shot: sends its spin and velocity to the leader and resets the aim display.
    void Launch(float magnitude);
    // On the leader only, and only from the peer owning the player on turn: moves the cue ball.
    void SendVelocity_RPC(Vector3 v);
    void SetShotSpin_RPC(Vector3 spin);
    void EnableAim();
    void DisableAim();
    // The correction a ball takes off at its first ball-to-ball contact on this peer.
    Vector3 SpinForContact() const;
    // Clears the correction that contact consumed.
    void ConsumeSpin();

private:
    void DragStep();
    void SearchBallAlongAim();
    Vector3 PointerWorld() const;
    float BallHeight() const;
    void SetOutlineShown(bool shown);
    void SetOutlineLine(Vector3 a, Vector3 b);
    bool IsLeader() const;

    Handle<RigidBody> body;
    Handle<SphereCollider> sphere;
    Handle<AudioSource> audioSource;
    Handle<NetworkView> view;
};

}  // namespace pool
