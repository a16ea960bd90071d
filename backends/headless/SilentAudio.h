#pragma once
// An audio device that plays nothing but keeps track of voices, so tests can
// see what would be heard.
#include <map>

#include "platform/Audio.h"

namespace pool::headless {

class SilentAudio final : public platform::AudioDevice {
public:
    platform::ClipId CreateClip(const platform::AudioClipData&) override { return nextClip_++; }
    platform::VoiceId Play(platform::ClipId clip, float volume, bool loop) override;
    void Stop(platform::VoiceId voice) override { voices_.erase(voice); }
    void SetPaused(platform::VoiceId voice, bool paused) override;
    void SetVolume(platform::VoiceId voice, float volume) override;
    // One-shot voices count as playing until stopped (no time passes here).
    bool IsPlaying(platform::VoiceId voice) const override;
    bool PlaysSamples() const override { return false; }

    int playCalls() const { return playCalls_; }
    platform::ClipId lastClip() const { return lastClip_; }
    size_t voiceCount() const { return voices_.size(); }

private:
    struct Voice {
        platform::ClipId clip;
        float volume;
        bool loop;
        bool paused;
    };
    platform::ClipId nextClip_ = 1;
    platform::VoiceId nextVoice_ = 1;
    std::map<platform::VoiceId, Voice> voices_;
    int playCalls_ = 0;
    platform::ClipId lastClip_ = 0;
};

}  // namespace pool::headless
