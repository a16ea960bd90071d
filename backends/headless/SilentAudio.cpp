#include "backends/headless/SilentAudio.h"

namespace pool::headless {

platform::VoiceId SilentAudio::Play(platform::ClipId clip, float volume, bool loop) {
    ++playCalls_;
    lastClip_ = clip;
    platform::VoiceId id = nextVoice_++;
    voices_[id] = {clip, volume, loop, false};
    return id;
}

void SilentAudio::SetPaused(platform::VoiceId voice, bool paused) {
    auto it = voices_.find(voice);
    if (it != voices_.end()) it->second.paused = paused;
}

void SilentAudio::SetVolume(platform::VoiceId voice, float volume) {
    auto it = voices_.find(voice);
    if (it != voices_.end()) it->second.volume = volume;
}

bool SilentAudio::IsPlaying(platform::VoiceId voice) const {
    auto it = voices_.find(voice);
    return it != voices_.end() && !it->second.paused;
}

}  // namespace pool::headless
