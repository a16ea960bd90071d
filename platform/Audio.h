#pragma once
// Sound output: clips of 16-bit PCM played on voices with a volume.
#include <cstdint>
#include <string>
#include <vector>

namespace pool::platform {

using ClipId = uint32_t;   // 0 means none
using VoiceId = uint32_t;  // 0 means none

struct AudioClipData {
    std::string name;
    int sampleRate = 44100;
    int channels = 1;
    std::vector<int16_t> samples;  // interleaved
};

class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    virtual ClipId CreateClip(const AudioClipData& clip) = 0;
    virtual VoiceId Play(ClipId clip, float volume, bool loop) = 0;
    virtual void Stop(VoiceId voice) = 0;
    virtual void SetPaused(VoiceId voice, bool paused) = 0;
    virtual void SetVolume(VoiceId voice, float volume) = 0;
    virtual bool IsPlaying(VoiceId voice) const = 0;
    // False for a device that never plays a clip's samples (the silent one): it is given its
    // clips without their sounds being made.
    virtual bool PlaysSamples() const { return true; }
};

}  // namespace pool::platform
