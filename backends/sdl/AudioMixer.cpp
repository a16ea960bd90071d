/*
 * Mixes any number of playing voices into one block of interleaved 16-bit output, converting each
 * clip's rate and channel count on the way. AddClip() stores a clip, Play() starts a voice that
 * shares it, and each Mix() moves the voices on and removes those that have ended. Nothing here
 * takes a lock, so a caller that mixes on another thread must keep Mix() apart from the other
 * calls.
 */
#include "backends/sdl/AudioMixer.h"

#include <algorithm>
#include <cmath>

#include "common/Log.h"

namespace pool::sdl {

AudioMixer::AudioMixer(int outputRate, int outputChannels)
    : rate(std::max(outputRate, 1)), channels(std::clamp(outputChannels, 1, 2)) {}

platform::ClipId AudioMixer::AddClip(const platform::AudioClipData& data) {
    if (data.channels < 1 || data.channels > 2 || data.sampleRate <= 0 || data.samples.empty() ||
        data.samples.size() % data.channels != 0) {
        LogError("audio: clip \"" + data.name + "\" rejected (needs 1 or 2 channels, a rate and whole frames)");
        return 0;
    }
    clips.push_back(std::make_shared<const Clip>(Clip{data.sampleRate, data.channels, data.samples}));
    // The id is the index plus one, which leaves 0 to mean failure; Play() subtracts the one
    // again.
    return static_cast<platform::ClipId>(clips.size());
}

platform::VoiceId AudioMixer::Play(platform::ClipId clip, float volume, bool loop) {
    if (clip == 0 || clip > clips.size()) return 0;
    platform::VoiceId id = nextVoice++;
    voices.push_back({id, clips[clip - 1], 0.0, std::max(volume, 0.0f), loop, false});
    return id;
}

AudioMixer::Voice* AudioMixer::Find(platform::VoiceId voice) {
    for (Voice& v : voices)
        if (v.id == voice) return &v;
    return nullptr;
}

void AudioMixer::Stop(platform::VoiceId voice) {
    voices.erase(std::remove_if(voices.begin(), voices.end(), [&](const Voice& v) { return v.id == voice; }),
                 voices.end());
}

void AudioMixer::SetPaused(platform::VoiceId voice, bool paused) {
    if (Voice* v = Find(voice)) v->paused = paused;
}

void AudioMixer::SetVolume(platform::VoiceId voice, float volume) {
    if (Voice* v = Find(voice)) v->volume = std::max(volume, 0.0f);
}

bool AudioMixer::IsPlaying(platform::VoiceId voice) const {
    return std::any_of(voices.begin(), voices.end(), [&](const Voice& v) { return v.id == voice; });
}

void AudioMixer::Mix(int16_t* out, int frames) {
    accumulator.assign(static_cast<size_t>(frames) * channels, 0.0f);
    for (Voice& v : voices) {
        if (v.paused) continue;
        const Clip& c = *v.clip;
        const size_t clipFrames = c.Frames();
        // Clip frames per output frame: a 22050 Hz clip on a 44100 Hz output moves by 0.5, so
        // every second output frame falls between two samples.
        const double step = static_cast<double>(c.rate) / rate;
        const float gain = v.volume / 32768.0f;
        for (int f = 0; f < frames; ++f) {
            if (v.position >= clipFrames) {
                if (!v.loop) break;
                // Keeps the overshoot, so the loop stays in time: position 100.5 in a clip of 100
                // frames goes on at 0.5.
                v.position = std::fmod(v.position, static_cast<double>(clipFrames));
            }
            size_t i0 = static_cast<size_t>(v.position);
            // The last frame blends into the first when looping; otherwise it blends with itself,
            // so nothing past the end is read.
            size_t i1 = i0 + 1 < clipFrames ? i0 + 1 : (v.loop ? 0 : i0);
            float t = static_cast<float>(v.position - i0);
            float left = c.samples[i0 * c.channels] * (1 - t) + c.samples[i1 * c.channels] * t;
            float right = left;
            if (c.channels == 2)
                right = c.samples[i0 * 2 + 1] * (1 - t) + c.samples[i1 * 2 + 1] * t;
            if (channels == 2) {
                accumulator[f * 2] += left * gain;
                accumulator[f * 2 + 1] += right * gain;
            } else {
                accumulator[f] += (left + right) * 0.5f * gain;
            }
            v.position += step;
        }
    }
    // Ended voices go after the loop, as erasing inside it would upset the iteration. From then on
    // IsPlaying() is false for them.
    voices.erase(std::remove_if(voices.begin(), voices.end(),
                                [](const Voice& v) { return !v.loop && v.position >= v.clip->Frames(); }),
                 voices.end());
    // Clamped only after summing, so loud voices flatten instead of wrapping round: 0.8 + 0.8
    // becomes 1.0 and is written as 32767.
    for (size_t i = 0; i < accumulator.size(); ++i)
        out[i] = static_cast<int16_t>(std::lround(std::clamp(accumulator[i], -1.0f, 1.0f) * 32767.0f));
}

}  // namespace pool::sdl
