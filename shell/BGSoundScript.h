#pragma once
// The background-music holder: the first one alive keeps its object across
// every scene load; a later one (a scene with its own holder) removes its
// own object at once, so the music is never doubled or restarted. Put it
// first on its object so a removed duplicate's audio source never wakes.
#include "engine/Component.h"
#include "engine/StaticState.h"

namespace pool {

class AudioSource;

class BGSoundScript : public Component {
public:
    static inline BGSoundScript* instance = nullptr;
    static inline const bool kResetRegistered = StaticState::Register([] { instance = nullptr; });

    // The live holder, or nullptr before the first one.
    static BGSoundScript* Instance() { return instance; }
    // The music on the holder's object (nullptr if it carries none).
    AudioSource* Music() const;

    void Awake() override;
    void OnDestroy() override;
};

}  // namespace pool
