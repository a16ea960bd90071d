/*
 * Builds pieces that menu scenes share, each as objects with their components already attached.
 * The texts start empty, and the attached components are there to supply the words.
 */
#include "scenes/ui/Common.h"

#include "assets/AvatarArt.h"
#include "assets/AssetLibrary.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/audio/AudioSource.h"
#include "engine/ui/Text.h"
#include "profile/ProfileNotice.h"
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

// Uses a canvas of its own with order 40, apart from the calling scene's. The save line and the
// damage report are separate parts of one ProfileNotice, so either can show without the other.
GameObject* MakeProfileNotice(Scene& scene) {
    GameObject* canvas = MakeCanvas(scene, "Notice Canvas", 40, false);
    auto* notice = canvas->AddComponent<ProfileNotice>();
    Text* line = MakeLabel(canvas, "Save Notice", "", {{0, -8}, {1800, 48}, {0.5f, 1.0f}, {0.5f, 1.0f}},
                           theme::kSmallFont, theme::kError);
    line->raycastTarget = false;
    notice->cannotSaveUI = line;

    GameObject* shade = nullptr;
    GameObject* panel = MakePopup(canvas, "Profile Damaged Popup", {1400, 600}, &shade);
    Text* heading = MakeLabel(panel, "Heading", "Profile damaged", {{0, 220}, {1200, 80}}, 52, theme::kText);
    heading->bold = true;
    notice->damagedText = MakeLabel(panel, "Report", "", {{0, 30}, {1260, 300}}, theme::kBodyFont, theme::kText);
    // The button's action holds a Handle, not a raw pointer, and checks it, so a press after the
    // component is gone does nothing.
    Handle<ProfileNotice> handle = notice;
    MakeButton(panel, "Profile Notice OK Button", "OK", {{0, -220}, {300, 100}}, [handle] {
        if (handle) handle->Dismiss();
    });
    // The shade is stored instead of the panel, so that hiding the popup removes its darkened
    // background too.
    notice->damagedPanel = shade;
    shade->SetActive(false);
    return canvas;
}

}  // namespace pool::scenes::ui
