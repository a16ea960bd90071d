/*
 * Lists the avatar pictures in index order, so a portrait's position equals its avatar number.
 */
#include "scenes/ui/Portraits.h"

#include "assets/AssetLibrary.h"
#include "scenes/ui/Art.h"

namespace pool::scenes::ui {

std::vector<Sprite> AvatarPortraits() {
    std::vector<Sprite> portraits;
    for (int i = 0; i < kPortraitCount; ++i) portraits.push_back(ArtSprite(assets::AvatarName(i)));
    return portraits;
}

}  // namespace pool::scenes::ui
