#pragma once
// Reading the ball HUD the way the rules need it: a row's icons in child
// order, and the rows of one player.
#include <vector>

#include "engine/GameObject.h"
#include "match/BallUITexture.h"
#include "match/BallsUI.h"

namespace pool {

// The icons under a ball-HUD row, in child order.
inline std::vector<BallUITexture*> RowIcons(const BallsUI& row) {
    return row.gameObject().GetComponentsInChildren<BallUITexture>(true);
}

}  // namespace pool
