#pragma once
// Plays one clip on the audio device. Disabling the component (or its
// object) stops it; without a device it stays silent.
#include "engine/Component.h"
#include "platform/Audio.h"

namespace pool {

class AudioSource : public Component {
public:
    platform::ClipId clip = 0;
    bool loop = false;
    bool playOnAwake = false;  // starts when the component becomes active

    float volume() const { return volume_; }
    void SetVolume(float volume);
    // Starts the clip from its beginning (stopping a previous play).
    void Play();
    // Plays `clip` once on its own voice without touching the source's voice.
    void PlayOneShot(platform::ClipId oneShot, float volumeScale = 1.0f);
    void Pause();
    void UnPause();
    void Stop();
    bool isPlaying() const;
    bool isPaused() const { return paused_; }

    void OnEnable() override;
    void OnDisable() override;

private:
    float volume_ = 1.0f;
    platform::VoiceId voice_ = 0;
    bool paused_ = false;
};

}  // namespace pool
