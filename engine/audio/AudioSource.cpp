/*
 * Drives one device voice through a remembered handle, where 0 means none. Play replaces the
 * voice, Pause and UnPause act on it while it is held, and Stop forgets it.
 */
#include "engine/audio/AudioSource.h"

#include "engine/Engine.h"

namespace pool {

void AudioSource::SetVolume(float volume) {
    volume_ = volume;
    if (auto* device = engine().Audio())
        if (voice_) device->SetVolume(voice_, volume);
}

void AudioSource::Play() {
    auto* device = engine().Audio();
    if (!device || !IsActiveAndEnabled()) return;
    // The handle is about to be overwritten, so the old voice has to be stopped while it can still
    // be named.
    if (voice_) device->Stop(voice_);
    paused_ = false;
    voice_ = clip ? device->Play(clip, volume_, loop) : 0;
}

void AudioSource::PlayOneShot(platform::ClipId oneShot, float volumeScale) {
    auto* device = engine().Audio();
    if (!device || !IsActiveAndEnabled() || !oneShot) return;
    // The returned voice is not kept, so a later Pause, Stop or SetVolume does not reach this
    // sound.
    device->Play(oneShot, volume_ * volumeScale, false);
}

void AudioSource::Pause() {
    auto* device = engine().Audio();
    if (!device || !voice_) return;
    device->SetPaused(voice_, true);
    paused_ = true;
}

void AudioSource::UnPause() {
    auto* device = engine().Audio();
    if (!device || !voice_) return;
    device->SetPaused(voice_, false);
    paused_ = false;
}

void AudioSource::Stop() {
    auto* device = engine().Audio();
    if (device && voice_) device->Stop(voice_);
    voice_ = 0;
    paused_ = false;
}

bool AudioSource::isPlaying() const {
    auto* device = engine().Audio();
    return device && voice_ && !paused_ && device->IsPlaying(voice_);
}

void AudioSource::OnEnable() {
    if (playOnAwake) Play();
}

void AudioSource::OnDisable() { Stop(); }

}  // namespace pool
