/*
 * Chooses once, at scene start, between two mirrored states of the buttons and the hint; a later
 * mode change isn't picked up here.
 */
#include "online/OfflineModeManager.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ui/Button.h"

namespace pool {

void OfflineModeManager::Start() {
    platform::MultiplayerClient* client = engine().MultiplayerClient();
    // With no client the buttons are enabled, just as when online.
    if (client && client->OfflineMode())
        DisableButtons();
    else
        EnableButtons();
}

void OfflineModeManager::DisableButtons() {
    // Empty handles are skipped, so the remaining buttons still change.
    for (const Handle<Button>& button : buttonsToDisable)
        if (Button* b = button.Get()) b->SetInteractable(false);
    if (GameObject* hint = offlineHint.Get()) hint->SetActive(true);
}

void OfflineModeManager::EnableButtons() {
    for (const Handle<Button>& button : buttonsToDisable)
        if (Button* b = button.Get()) b->SetInteractable(true);
    if (GameObject* hint = offlineHint.Get()) hint->SetActive(false);
}

}  // namespace pool
