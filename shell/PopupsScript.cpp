#include "shell/PopupsScript.h"

#include "engine/GameObject.h"
#include "engine/Scene.h"

namespace pool {

void PopupsScript::SettingsOn() { SetOptionsShown(true); }
void PopupsScript::SettingsOff() { SetOptionsShown(false); }

void PopupsScript::SetOptionsShown(bool shown) {
    GameObject* canvas = scene().Find("Canvas Global");
    GameObject* options = canvas ? canvas->FindChild("Options") : nullptr;
    if (!POOL_ASSERT(options != nullptr, "the scene needs \"Options\" under \"Canvas Global\"")) return;
    options->SetActive(shown);
}

}  // namespace pool
