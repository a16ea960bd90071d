/*
 * Looks up pictures and sounds by name in a borrowed library, which must outlive its use here. Ids
 * are fetched at the call, so widgets built before SetArt keep texture 0.
 */
#include "scenes/ui/Art.h"

#include <string>

#include "assets/AssetLibrary.h"

namespace pool::scenes::ui {
namespace {
const assets::AssetLibrary* art = nullptr;
}  // namespace

void SetArt(const assets::AssetLibrary* library) { art = library; }

platform::TextureId ArtTexture(std::string_view name) {
    if (!art || !art->HasImage(name)) return 0;
    return art->Texture(name);
}

Sprite ArtSprite(std::string_view name) { return Sprite{std::string(name), ArtTexture(name)}; }

platform::ClipId ArtClip(std::string_view name) {
    if (!art || !art->HasClip(name)) return 0;
    return art->Clip(name);
}

}  // namespace pool::scenes::ui
