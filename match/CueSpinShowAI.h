#pragma once
// The online match's spin icon: a press fades in the enlarged cue-ball face and
// darkens the backdrop, whoever holds the turn.
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Handle.h"
#include "engine/render/Animator.h"

namespace pool {

class WhiteBallLauncher;

class CueSpinShowAI : public Component {
public:
    Handle<GameObject> bigCueSpin;
    Handle<GameObject> blackRect;
    Handle<Animator> anim;
    Handle<Animator> anim2;
    Handle<WhiteBallLauncher> cueControllerScript;

    void Start() override;
    void OnPointerDown(const PointerEventData& data) override;
};

}  // namespace pool
