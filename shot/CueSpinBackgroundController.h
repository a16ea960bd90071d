#pragma once
// The spin pad's backdrop: switches its box collider, which catches presses
// while the pad is open. The backdrop's own animations drive it: the collider
// comes on when "ChangeAlpha" starts and goes off once "ChangeAlphaBackwards" ends.
#include <string>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Animator.h"

namespace pool {

class CueSpinBackgroundController : public Component {
public:
    Handle<BoxCollider> coll;

    void Start() override;
    void Update() override;

    void enableCollider();
    void disableCollider();

private:
    Handle<Animator> animator;
    std::string seenState;
    bool seenPlaying = false;
};

}  // namespace pool
