#pragma once
// A picture as scenes hand it to components: a texture, the name it was
// generated under (some game rules read the name, for example a reel symbol
// named by its value) and the colour it is drawn in (one light texture makes
// pictures of several colours).
#include <string>

#include "common/Color.h"
#include "platform/Renderer.h"

namespace pool {

struct Sprite {
    std::string name;
    platform::TextureId texture = 0;  // 0 = none (the image draws its plain colour)
    Color color = Color::White();

    bool operator==(const Sprite&) const = default;
};

}  // namespace pool
