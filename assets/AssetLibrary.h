#pragma once
// Every generated picture and sound of the game, made once at start and
// looked up by name. Textures and clips are handed to the renderer and the
// audio device on request; ids are then found by the same names.
//
// Pictures: "ball_cue", "ball_1".."ball_15" (sphere textures); "icon_solid_<c>",
// "icon_stripe_<c>" for c in blue, brown, green, orange, purple, red, yellow,
// plus "icon_black" and "icon_white"; "icon_ball_1".."icon_ball_15" (numbered);
// "avatar_0".."avatar_7"; "cue_1".."cue_3"; "coin", "wheel", "wheel_sector",
// "wheel_pointer"; "button", "panel", "ring", "arrows", "shadow", "warning",
// "spin_ball", "dot", "star", "sparkle", "power_bar", "circle"; "cloth", "rail_wood".
// Sounds: "ball_click", "cue_strike", "pocket", "button_click", "music_loop".
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "common/Ball.h"
#include "platform/Audio.h"
#include "platform/Renderer.h"

namespace pool::assets {

std::string BallTextureName(int number);                // 0 -> "ball_cue", n -> "ball_n"
std::string BallIconName(BallColor color, BallKind kind);  // "icon_solid_red", "icon_black"
std::string AvatarName(int index);                      // "avatar_3"
std::string CueName(int number);                        // "cue_2"

class AssetLibrary {
public:
    // Generates everything; deterministic.
    AssetLibrary();

    // Null when no picture or sound has that name.
    const platform::Image* FindImage(std::string_view name) const;
    const platform::AudioClipData* FindClip(std::string_view name) const;
    std::vector<std::string> ImageNames() const;
    std::vector<std::string> ClipNames() const;

    // Creates a texture for every picture; Texture(name) returns its id afterwards.
    void UploadTextures(platform::Renderer& renderer);
    // Id of an uploaded picture; 0 and a log line for an unknown name.
    platform::TextureId Texture(std::string_view name) const;

    // Creates every sound on the device; Clip(name) returns its id afterwards.
    void CreateClips(platform::AudioDevice& device);
    // Id of a created sound; 0 and a log line for an unknown name.
    platform::ClipId Clip(std::string_view name) const;

    // Wall-clock milliseconds the generation took (start-up diagnostics).
    double GenerationMilliseconds() const { return generationMs; }

private:
    std::map<std::string, platform::Image, std::less<>> images;
    std::map<std::string, platform::AudioClipData, std::less<>> clips;
    std::map<std::string, platform::TextureId, std::less<>> textureIds;
    std::map<std::string, platform::ClipId, std::less<>> clipIds;
    double generationMs = 0;
};

}  // namespace pool::assets
