#pragma once
// The online match's spin selector: the enlarged cue-ball face with two dots.
// Dragging the dot (at most 1.65 from the face's centre) sets the launcher's
// spin correction on this peer, whoever holds the turn; the launcher sends it
// with the shot. The face's plane follows the screen: its "up" axis is world
// +z, so an offset (x, z) of the second dot gives trickShotAdd = (0, -x / 20, -z / 20).
#include "common/Vector3.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Handle.h"
#include "engine/StaticState.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Animator.h"

namespace pool {

class WhiteBallLauncher;

class SpinControllerAI : public Component {
public:
    Handle<GameObject> circle1;  // follows the finger
    Handle<GameObject> circle2;  // repeats circle1's movement since the press; its offset is the spin
    static inline Handle<SpinControllerAI> instance;
    bool mouseDown = false;
    Vector3 initialPosStart;     // circle2's local position at start: no spin
    Vector3 initialPos;          // circle1's world position at the press
    Vector3 initialPosCircle2;   // circle2's local position at the press
    bool firstTouchDone = false;
    Handle<Animator> anim;       // of "cueSpinBallBig"
    Handle<WhiteBallLauncher> cueControllerScript;
    Handle<GameObject> blackRect;  // the backdrop
    Handle<Animator> anim2;      // the backdrop's
    Vector3 localPosInit;        // circle1's local position at start
    bool fT = false;             // the centre has been taken (once per scene)
    Vector3 centerStart;         // circle1's world position at the first press
    Handle<BoxCollider> rectCollider;  // the backdrop's

    static constexpr float kDotLimit = 1.65f;     // units from the face's centre
    static constexpr float kSpinPerUnit = 20.0f;  // dot units per unit of spin speed

    void Awake() override;
    void Start() override;
    void OnPointerDown(const PointerEventData& data) override;
    void OnPointerOver(const PointerEventData& data) override;
    void OnPointerUp(const PointerEventData& data) override;

    // Both dots back to their start places; no spin.
    void resetPositions();
    // Closes the face; the dots and the spin stay.
    void hideController();
    void changePositionOpponent(Vector3 pos);
    // Moves the dot to the face point under `screen` and writes the spin (the drag step).
    void DragTo(Vector2 screen);

private:
    void FindLauncher();
    static inline const bool kResetRegistered = StaticState::Register([] { instance.Reset(); });
};

}  // namespace pool
