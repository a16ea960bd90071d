#pragma once
// The generated pictures as scene builders see them. The app hands over its
// asset library once its textures are uploaded; without one (headless runs)
// every picture reads as texture 0 and widgets draw their plain colours.
#include <string_view>

#include "engine/ui/Sprite.h"
#include "platform/Audio.h"
#include "platform/Renderer.h"

namespace pool::assets {
class AssetLibrary;
}

namespace pool::scenes::ui {

// The library later builders read from (not owned; nullptr clears it).
void SetArt(const assets::AssetLibrary* library);
// Texture of a generated picture, 0 when there is no library or no such picture.
platform::TextureId ArtTexture(std::string_view name);
// A picture with its name kept (rules may read the name), texture as ArtTexture.
Sprite ArtSprite(std::string_view name);
// Sound of the library, 0 when there is none.
platform::ClipId ArtClip(std::string_view name);

}  // namespace pool::scenes::ui
