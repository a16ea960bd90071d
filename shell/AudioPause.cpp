#include "shell/AudioPause.h"

#include "engine/audio/AudioSource.h"
#include "shell/BGSoundScript.h"

namespace pool {

void AudioPause::StopMusic() {
    ++counter;
    BGSoundScript* holder = BGSoundScript::Instance();
    AudioSource* music = holder ? holder->Music() : nullptr;
    if (!music) return;
    if (counter % 2 == 1)
        music->Pause();
    else
        music->UnPause();
}

}  // namespace pool
