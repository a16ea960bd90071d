#pragma once
// The computer match's cue-ball launcher on "White Ball": aiming by drag with
// the aim line and ghost ball, snapped aiming around a ball, ball in hand
// (pick up, carry inside the table, put down), the human launch and the
// computer's launch. It carries the spin correction the spin pad writes.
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
class GameManagerAI;
class PlayerAI;
class RigidBody;
class SphereCollider;

class WhiteBallLauncherAI : public Component {
public:
    float speed = 1.0f;        // drag sensitivity: scales the pointer's x and z
    Handle<GameObject> outline;    // the ghost ball "White Ball Outline"
    Handle<GameObject> threshold;  // the aim point
    Vector3 initStartPos;      // raw pointer where the press or the snap began
    Vector3 startPos;          // raw pointer of the previous aiming frame
    Vector3 endPos;            // raw pointer of this aiming frame
    Vector3 trickShotAdd;      // spin correction, taken off a ball at its first ball contact
    platform::ClipId launchSound = 0;
    Handle<SpriteRenderer> arrows;  // ball-in-hand hint
    Handle<BoxCollider> trigger;    // pick-up box, on only while the human holds ball in hand
    float tableXLeft = -19.5f;  // world x bounds of the cloth
    float tableXRight = 19.5f;
    float tableYUp = 9.5f;      // world z bounds of the cloth
    float tableYDown = -9.5f;
    float angle = 0.0f;         // aim direction, degrees in the x-z plane
    bool aim = false;
    bool freeBall = false;      // the cue ball is being carried
    bool mouseDown = false;
    bool snappedOnBall = false;
    float circleAngle = 0.0f;   // degrees on the snap circle
    Handle<LineRenderer> lineRenderer;  // the aim line: point 0 cue ball, point 1 aim point
    Handle<Camera> mainCamera;
    Vector3 K;                  // snap circle centre
    float r = 0.0f;             // snap circle radius

    static constexpr float kSnapDegreesPerUnit = 10.0f;  // degrees per raw unit of drag
    static constexpr float kDetachDistance = 6.0f;       // raw units from where the snap began
    static constexpr float kGhostOffset = 0.2f;          // units towards -z from a ball the aim meets
    static constexpr float kDegToRad = 0.017453292f;
    static constexpr float kRadToDeg = 57.29578f;

    void Start() override;
    void Update() override;
    void OnPointerDown(const PointerEventData& data) override;
    void OnPointerUp(const PointerEventData& data) override;

    // Pointer on the table, clamped to the bounds, at the cue ball's height.
    Vector3 GetMousePos() const;
    // (pointer x * speed, ball height * speed, pointer z * speed).
    Vector3 GetMousePosRaw() const;
    // Leaves snapped aiming; the aim line starts at the cue ball again.
    void Detach();
    // Stores and returns the aim line's direction in degrees.
    float CalculateAngle();
    // Collapses the aim line and the ghost ball's line; hides the ghost ball at the origin.
    void ResetLine();
    // Enters the geometry of snapped aiming around `center` (the caller sets snappedOnBall).
    void SetCircle(Vector3 center, float radius);
    void EnableAim();
    void DisableAim();
    void EnableFreeBall() { freeBall = true; }
    void DisableFreeBall() { freeBall = false; }
    // A human seat holds ball in hand.
    bool LocalPlayerHasFreeBall() const;
    // Direction cue ball -> ghost ball times magnitude, keeping the ball's vertical speed.
    Vector3 CalculateVelocity(float magnitude) const;
    // The human shot: resets the aim display and sends the ball off.
    void Launch(float magnitude);
    // Sets the cue ball's velocity and marks the seat on turn as launched.
    void SendVelocity(Vector3 velocity);
    // The computer's shot: the velocity and the launch sound, nothing else.
    void LaunchAI(Vector3 velocity);

private:
    void DragStep();
    void SearchBallAlongAim();
    Vector3 PointerWorld() const;
    float BallHeight() const;
    void SetOutlineShown(bool shown);
    void SetOutlineLine(Vector3 a, Vector3 b);
    void PlayLaunchSound();

    Handle<RigidBody> body;
    Handle<SphereCollider> sphere;
    Handle<AudioSource> audioSource;
    Handle<GameManagerAI> GMAI;
    // The seats and the cue, found once: the scene never adds or removes them.
    std::vector<Handle<PlayerAI>> seats;
    Handle<GameObject> cueObject;
};

}  // namespace pool
