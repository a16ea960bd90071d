#pragma once
// The game's sounds, synthesised (deterministic): 44.1 kHz, 16-bit.
#include "platform/Audio.h"

namespace pool::assets {

inline constexpr int kSoundRate = 44100;            // samples per second
inline constexpr double kMusicLoopSeconds = 9.6;    // four bars at 100 beats per minute

platform::AudioClipData MakeBallClick();    // "ball_click", about 70 ms, mono
platform::AudioClipData MakeCueStrike();    // "cue_strike", about 180 ms, mono
platform::AudioClipData MakePocketDrop();   // "pocket", about 450 ms, mono
platform::AudioClipData MakeButtonClick();  // "button_click", about 45 ms, mono
// "music_loop": stereo chords, bass and arpeggio; the end joins the start
// seamlessly (tails of late notes wrap round to the beginning).
platform::AudioClipData MakeMusicLoop();

}  // namespace pool::assets
