/*
 * Feeds SDL's audio callback from a software mixer and passes the game's calls on to that same
 * mixer. The callback runs on SDL's audio thread, so the game's calls take the device lock before
 * they touch the mixer. Without a device there is no callback and the lock does nothing.
 */
#include "backends/sdl/SdlAudio.h"

#include <string>

#include "common/Log.h"

namespace pool::sdl {
namespace {

// Holds SDL's audio lock for the device while alive (no-op without a device).
class AudioLock {
public:
    explicit AudioLock(SDL_AudioDeviceID d) : device(d) {
        if (device) SDL_LockAudioDevice(device);
    }
    ~AudioLock() {
        if (device) SDL_UnlockAudioDevice(device);
    }

private:
    SDL_AudioDeviceID device;
};

}  // namespace

SdlAudio::SdlAudio() : mixer(kAudioRate, 2) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log(std::string("audio not available: ") + SDL_GetError());
        return;
    }
    SDL_AudioSpec want{}, have{};
    want.freq = kAudioRate;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = kAudioBufferFrames;
    want.callback = &SdlAudio::Callback;
    want.userdata = this;
    // With 0 for the allowed changes SDL converts to the hardware's format itself, so the callback
    // can count on 16-bit stereo at kAudioRate.
    device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device == 0) {
        Log(std::string("audio not available: ") + SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    // A device opens paused; the callback starts only here, when the mixer is already built.
    SDL_PauseAudioDevice(device, 0);
}

SdlAudio::~SdlAudio() {
    if (device) {
        // Closing the device ends the callback before the mixer, a member, is destroyed.
        SDL_CloseAudioDevice(device);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

// SDL holds the device lock around this call, so it takes none itself.
void SdlAudio::Callback(void* self, Uint8* stream, int bytes) {
    auto* audio = static_cast<SdlAudio*>(self);
    // A stereo frame is two 16-bit samples, 4 bytes, so 4096 bytes are 1024 frames.
    audio->mixer.Mix(reinterpret_cast<int16_t*>(stream), bytes / static_cast<int>(2 * sizeof(int16_t)));
}

platform::ClipId SdlAudio::CreateClip(const platform::AudioClipData& clip) {
    AudioLock lock(device);
    return mixer.AddClip(clip);
}

platform::VoiceId SdlAudio::Play(platform::ClipId clip, float volume, bool loop) {
    if (!device) return 0;
    AudioLock lock(device);
    return mixer.Play(clip, volume, loop);
}

void SdlAudio::Stop(platform::VoiceId voice) {
    AudioLock lock(device);
    mixer.Stop(voice);
}

void SdlAudio::SetPaused(platform::VoiceId voice, bool paused) {
    AudioLock lock(device);
    mixer.SetPaused(voice, paused);
}

void SdlAudio::SetVolume(platform::VoiceId voice, float volume) {
    AudioLock lock(device);
    mixer.SetVolume(voice, volume);
}

bool SdlAudio::IsPlaying(platform::VoiceId voice) const {
    AudioLock lock(device);
    return mixer.IsPlaying(voice);
}

}  // namespace pool::sdl
