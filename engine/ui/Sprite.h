#pragma once
// A picture as scenes hand it to components: a texture and the name it was
// generated under (some game rules read the name, for example a reel symbol
// named by its value).
#include <string>

#include "platform/Renderer.h"

namespace pool {

struct Sprite {
    std::string name;
    platform::TextureId texture = 0;  // 0 = none (the image draws its plain colour)

    bool operator==(const Sprite&) const = default;
};

}  // namespace pool
