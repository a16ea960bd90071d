#pragma once
// Our small mixer: clips of 16-bit PCM played on voices, each with a volume,
// a loop flag and a pause flag, summed into the output format. It does no
// locking: the owner serialises calls with the audio thread.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/Audio.h"

namespace pool::sdl {

class AudioMixer {
public:
    AudioMixer(int outputRate, int outputChannels);

    platform::ClipId AddClip(const platform::AudioClipData& clip);  // 0 for an empty or malformed clip
    platform::VoiceId Play(platform::ClipId clip, float volume, bool loop);  // 0 for an unknown clip
    void Stop(platform::VoiceId voice);
    void SetPaused(platform::VoiceId voice, bool paused);
    void SetVolume(platform::VoiceId voice, float volume);
    // True from Play until the clip ends (never for a loop) or Stop; paused voices count as playing.
    bool IsPlaying(platform::VoiceId voice) const;
    size_t ActiveVoices() const { return voices.size(); }

    // Writes `frames` frames of interleaved output, all voices summed and
    // clamped to full scale; finished voices are dropped.
    void Mix(int16_t* out, int frames);

private:
    struct Clip {
        int rate;
        int channels;
        std::vector<int16_t> samples;
        size_t Frames() const { return samples.size() / channels; }
    };
    struct Voice {
        platform::VoiceId id;
        std::shared_ptr<const Clip> clip;
        double position;  // clip frames
        float volume;
        bool loop;
        bool paused;
    };
    Voice* Find(platform::VoiceId voice);

    int rate;
    int channels;
    std::vector<std::shared_ptr<const Clip>> clips;
    std::vector<Voice> voices;
    platform::VoiceId nextVoice = 1;
    std::vector<float> accumulator;
};

}  // namespace pool::sdl
