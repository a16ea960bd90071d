#include "computer/CueSpinShow.h"

#include "computer/PlayerAI.h"
#include "computer/WhiteBallLauncherAI.h"
#include "engine/Scene.h"

namespace pool {

void CueSpinShow::Start() {
    if (bigCueSpin) anim = bigCueSpin->GetComponent<Animator>();
    if (blackRect) anim2 = blackRect->GetComponent<Animator>();
    if (GameObject* white = scene().Find("White Ball")) cueControllerScript = white->GetComponent<WhiteBallLauncherAI>();
}

void CueSpinShow::OnPointerDown(const PointerEventData&) {
    std::vector<PlayerAI*> seats = scene().FindAll<PlayerAI>();
    if (seats.empty()) return;
    PlayerAI* holder = seats.front();
    for (PlayerAI* seat : seats)
        if (seat->hasTurn) holder = seat;
    if (!holder->isLocal) return;
    if (anim) anim->Play("CueSpinFade");
    if (anim2) anim2->Play("ChangeAlpha");
}

}  // namespace pool
