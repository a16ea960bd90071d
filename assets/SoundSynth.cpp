/*
 * Computes the game's sounds sample by sample and returns them as named clips. The short effects
 * add decaying sines and, in three of the four, fixed-seed noise; the music loop mixes notes into
 * a stereo buffer that wraps round. Everything is summed in floating point without regard to
 * level, because ToClip then scales the loudest sample to a set level and converts to 16 bits.
 */
#include "assets/SoundSynth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace pool::assets {
namespace {

constexpr double kTwoPi = 6.283185307179586;

// Deterministic white noise in [-1, 1].
class Noise {
public:
    explicit Noise(uint32_t seed) : state(seed) {}
    float Next() {
        // The generator relies on unsigned overflow wrapping round. The low 8 bits are dropped
        // because they repeat soonest; 0 then maps to -1 and 65535 to 1.
        state = state * 1664525u + 1013904223u;
        return static_cast<float>((state >> 8) & 0xFFFF) / 32767.5f - 1.0f;
    }

private:
    uint32_t state;
};

// Normalises to `level` of full scale.
platform::AudioClipData ToClip(const char* name, const std::vector<float>& samples, int channels,
                               float level = 0.9f) {
    platform::AudioClipData clip;
    clip.name = name;
    clip.sampleRate = kSoundRate;
    clip.channels = channels;
    // The floor keeps an all-silent buffer from dividing by zero. At level 0.7 the loudest sample
    // becomes 0.7 * 32767, about 22937.
    float peak = 1e-6f;
    for (float s : samples) peak = std::max(peak, std::abs(s));
    float gain = level / peak;
    clip.samples.reserve(samples.size());
    for (float s : samples)
        clip.samples.push_back(static_cast<int16_t>(std::lround(std::clamp(s * gain, -1.0f, 1.0f) * 32767)));
    return clip;
}

}  // namespace

platform::AudioClipData MakeBallClick() {
    const int n = kSoundRate * 70 / 1000;
    std::vector<float> out(n);
    Noise noise(17);
    const double partials[4] = {2350, 3720, 5130, 6890};
    for (int i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / kSoundRate;
        double s = 0;
        // Higher partials start quieter and fade faster: k = 0 has weight 1 and decay 90, k = 3
        // has 1/4 and 210. The click thus dulls as it rings.
        for (int k = 0; k < 4; ++k) s += std::sin(kTwoPi * partials[k] * t) * std::exp(-t * (90 + 40 * k)) / (k + 1);
        s += noise.Next() * std::exp(-t * 900) * 0.6;
        out[i] = static_cast<float>(s);
    }
    return ToClip("ball_click", out, 1);
}

platform::AudioClipData MakeCueStrike() {
    const int n = kSoundRate * 180 / 1000;
    std::vector<float> out(n);
    Noise noise(29);
    float low = 0;
    for (int i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / kSoundRate;
        low += 0.2f * (noise.Next() - low);
        // The pitch heard is the derivative of (420 - 900t)t, which is 420 - 1800t, so it slides
        // from 420 Hz down to 96 Hz at 0.18 s.
        double body = std::sin(kTwoPi * (420 - 900 * t) * t) * std::exp(-t * 35);
        double knock = std::sin(kTwoPi * 1250 * t) * std::exp(-t * 120) * 0.5;
        out[i] = static_cast<float>(body * 0.8 + knock + low * std::exp(-t * 60) * 1.4);
    }
    return ToClip("cue_strike", out, 1);
}

platform::AudioClipData MakePocketDrop() {
    const int n = kSoundRate * 450 / 1000;
    std::vector<float> out(n);
    Noise noise(41);
    float low = 0;
    const double rattles[3] = {0.09, 0.17, 0.26};
    for (int i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / kSoundRate;
        low += 0.05f * (noise.Next() - low);
        double thump = std::sin(kTwoPi * (140 - 120 * t) * t) * std::exp(-t * 14);
        double s = thump + low * std::exp(-t * 9) * 3.0;
        for (int k = 0; k < 3; ++k) {
            double dt = t - rattles[k];
            // Each rattle begins at its own time. Without the test a negative dt would make the
            // exponential huge, about e to the 18th for the last one at t = 0.
            if (dt >= 0) s += std::sin(kTwoPi * (900 + 260 * k) * dt) * std::exp(-dt * 70) * (0.4 - 0.1 * k);
        }
        out[i] = static_cast<float>(s);
    }
    return ToClip("pocket", out, 1);
}

platform::AudioClipData MakeButtonClick() {
    const int n = kSoundRate * 45 / 1000;
    std::vector<float> out(n);
    for (int i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / kSoundRate;
        double s = std::sin(kTwoPi * 1560 * t) * std::exp(-t * 110) + std::sin(kTwoPi * 3120 * t) * std::exp(-t * 200) * 0.3;
        // Fades in over the first 0.25 ms, about 11 samples, to soften the onset.
        out[i] = static_cast<float>(s * std::min(1.0, t * 4000));
    }
    return ToClip("button_click", out, 1);
}

platform::AudioClipData MakeMusicLoop() {
    const int frames = static_cast<int>(kSoundRate * kMusicLoopSeconds);
    std::vector<float> out(static_cast<size_t>(frames) * 2, 0.0f);
    const double beat = kMusicLoopSeconds / 16;
    // C major, A minor, F major, G major: MIDI notes of each chord.
    const int chords[4][3] = {{60, 64, 67}, {57, 60, 64}, {53, 57, 60}, {55, 59, 62}};
    const int bass[4] = {36, 33, 29, 31};
    auto freq = [](int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); };
    // Adds one note; samples past the loop's end wrap to its start.
    // Adds one note; samples past the loop's end wrap to its start. The
    // oscillator is a rotating phasor and the envelope a running product, so
    // the loop takes no transcendental call per sample.
    auto addNote = [&](double start, double length, double hz, double gain, double pan, bool pluck) {
        int first = static_cast<int>(start * kSoundRate);
        // Adds time for the fade after the held part. A pluck decays from its first sample, so
        // length only sets how long it lasts; a held note starts to fade once i passes held.
        int count = static_cast<int>((length + (pluck ? 0.6 : 0.4)) * kSoundRate);
        int held = static_cast<int>(length * kSoundRate);
        double stepC = std::cos(kTwoPi * hz / kSoundRate), stepS = std::sin(kTwoPi * hz / kSoundRate);
        double c = 1, s = 0;
        double decay = std::exp(-(pluck ? 6.0 : 9.0) / kSoundRate), tail = 1;
        float left = static_cast<float>(1 - pan), right = static_cast<float>(pan);
        for (int i = 0; i < count; ++i) {
            double env;
            if (pluck) {
                env = tail * std::min(1.0, i / (kSoundRate / 400.0));
                tail *= decay;
            } else {
                env = std::min(1.0, i / (0.25 * kSoundRate));
                if (i > held) {
                    env *= tail;
                    tail *= decay;
                }
            }
            // Second and third harmonics from the angle identities sin 2a = 2 sin a cos a and sin
            // 3a = sin a (3 - 4 sin a sin a).
            double s2 = 2 * s * c, s3 = s * (3 - 4 * s * s);
            double wave = pluck ? s + 0.3 * s2 + 0.1 * s3 : s + 0.2 * s2 + 0.08 * s3;
            float v = static_cast<float>(wave * env * gain);
            int idx = (first + i) % frames;
            out[idx * 2] += v * left;
            out[idx * 2 + 1] += v * right;
            // The new cosine is kept aside because the next line still needs the old c.
            double nc = c * stepC - s * stepS;
            s = s * stepC + c * stepS;
            c = nc;
            // Rounding slowly changes the phasor's length, and with it the loudness, so it is
            // pulled back to 1 every 1024 samples.
            if ((i & 1023) == 0) {
                double norm = 1.0 / std::sqrt(c * c + s * s);
                c *= norm;
                s *= norm;
            }
        }
    };
    for (int bar = 0; bar < 4; ++bar) {
        double barStart = bar * 4 * beat;
        for (int k = 0; k < 3; ++k) addNote(barStart, 4 * beat, freq(chords[bar][k]), 0.11, 0.3 + 0.2 * k, false);
        addNote(barStart, 2 * beat, freq(bass[bar]), 0.35, 0.5, true);
        addNote(barStart + 2.5 * beat, 1.5 * beat, freq(bass[bar] + 7), 0.25, 0.5, true);
        const int pattern[8] = {0, 1, 2, 1, 0, 2, 1, 2};
        for (int step = 0; step < 8; ++step) {
            // The arpeggio plays an octave above the chord, and step 5 one octave higher still: in
            // the first bar that is 67 + 24 = 91.
            int note = chords[bar][pattern[step]] + 12 + (step == 5 ? 12 : 0);
            addNote(barStart + step * beat / 2, beat / 2, freq(note), 0.14, step % 2 ? 0.7 : 0.3, true);
        }
    }
    return ToClip("music_loop", out, 2, 0.7f);
}

}  // namespace pool::assets
