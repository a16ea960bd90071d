#include "shell/LeaveQuestion.h"

#include "engine/Engine.h"

namespace pool {

void LeaveQuestion::Start() {
    if (popup) popup->SetActive(false);
}

void LeaveQuestion::Update() {
    if (!engine().Input().escapeOrBack) return;
    if (IsAsking())
        Stay();
    else
        Ask();
}

void LeaveQuestion::Ask() {
    if (popup) popup->SetActive(true);
}

void LeaveQuestion::Stay() {
    if (popup) popup->SetActive(false);
}

void LeaveQuestion::Leave() {
    Stay();
    if (onLeave) onLeave();
}

bool LeaveQuestion::IsAsking() const { return popup && popup->activeSelf(); }

}  // namespace pool
