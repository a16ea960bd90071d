#pragma once
// The value printed over one cell of the bonus reel: every frame the Text on
// this object shows the name (the coin value) of the picture in that cell.
#include "engine/Component.h"
#include "engine/Handle.h"

namespace pool {

class Bonus_Script;

class ReelCaption : public Component {
public:
    // After the reel has moved its pictures.
    static constexpr int kUpdateOrder = 100;

    Handle<Bonus_Script> reel;
    int cell = 0;

    void LateUpdate() override;
};

}  // namespace pool
