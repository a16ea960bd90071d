#include "match/CueSpinShowAI.h"

#include "engine/Scene.h"
#include "match/WhiteBallLauncher.h"

namespace pool {

void CueSpinShowAI::Start() {
    if (bigCueSpin) anim = bigCueSpin->GetComponent<Animator>();
    if (blackRect) anim2 = blackRect->GetComponent<Animator>();
    if (GameObject* white = scene().Find("White Ball")) cueControllerScript = white->GetComponent<WhiteBallLauncher>();
}

void CueSpinShowAI::OnPointerDown(const PointerEventData&) {
    if (anim) anim->Play("CueSpinFade");
    if (anim2) anim2->Play("ChangeAlpha");
}

}  // namespace pool
