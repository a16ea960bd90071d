#pragma once
// The spin icon of the computer match: a press by the human seat on turn fades
// in the enlarged cue-ball face and darkens the backdrop.
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Handle.h"
#include "engine/render/Animator.h"

namespace pool {

class WhiteBallLauncherAI;

class CueSpinShow : public Component {
public:
    Handle<GameObject> bigCueSpin;
    Handle<GameObject> blackRect;
    Handle<Animator> anim;
    Handle<Animator> anim2;
    Handle<WhiteBallLauncherAI> cueControllerScript;

    void Start() override;
    void OnPointerDown(const PointerEventData& data) override;
};

}  // namespace pool
