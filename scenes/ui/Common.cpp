#include "scenes/ui/Common.h"

#include "assets/AvatarArt.h"
#include "assets/AssetLibrary.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/audio/AudioSource.h"
#include "engine/ui/Text.h"
#include "scenes/ui/Art.h"
#include "shell/BGSoundScript.h"
#include "shell/Tips.h"

namespace pool::scenes::ui {

GameObject* MakeMusicHolder(Scene& scene) {
    GameObject* holder = scene.CreateObject("Background Music");
    // First on the object, so a duplicate is switched off before its music wakes.
    holder->AddComponent<BGSoundScript>();
    auto* music = holder->AddComponent<AudioSource>();
    music->clip = ArtClip("music_loop");
    music->loop = true;
    music->playOnAwake = true;
    music->SetVolume(0.5f);
    return holder;
}

Text* MakeTipLine(GameObject* canvas) {
    Text* tip = MakeLabel(canvas, "Tip", "", {{0, 40}, {1500, 70}, {0.5f, 0.0f}, {0.5f, 0.0f}}, theme::kSmallFont,
                          theme::kTextDim);
    tip->gameObject().AddComponent<Tips>();
    return tip;
}


}  // namespace pool::scenes::ui
