#pragma once
// Keeps this object's sprite as transparent as a source sprite, so the parts of
// a picture that fades as one (the spin pad's dots over its face) fade with it.
#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/render/SpriteRenderer.h"

namespace pool {

class FollowAlpha : public Component {
public:
    Handle<SpriteRenderer> source;
    float alphaScale = 1.0f;  // this sprite's alpha when the source is opaque

    void LateUpdate() override;
};

}  // namespace pool
