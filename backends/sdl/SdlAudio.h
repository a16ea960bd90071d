#pragma once
// Sound through SDL's own audio device and our mixer. When no device opens,
// it logs "audio not available: ..." once and stays silent: clips are still
// accepted, Play returns no voice, and the game carries on.
#include <SDL.h>

#include "backends/sdl/AudioMixer.h"
#include "platform/Audio.h"

namespace pool::sdl {

inline constexpr int kAudioRate = 44100;       // samples per second
inline constexpr int kAudioBufferFrames = 1024;  // about 23 ms

class SdlAudio : public platform::AudioDevice {
public:
    SdlAudio();
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    bool Available() const { return device != 0; }

    platform::ClipId CreateClip(const platform::AudioClipData& clip) override;
    platform::VoiceId Play(platform::ClipId clip, float volume, bool loop) override;
    void Stop(platform::VoiceId voice) override;
    void SetPaused(platform::VoiceId voice, bool paused) override;
    void SetVolume(platform::VoiceId voice, float volume) override;
    bool IsPlaying(platform::VoiceId voice) const override;

private:
    static void Callback(void* self, Uint8* stream, int bytes);
    SDL_AudioDeviceID device = 0;
    AudioMixer mixer;
};

}  // namespace pool::sdl
