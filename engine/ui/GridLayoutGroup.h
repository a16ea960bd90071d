#pragma once
// Lays out the active children in a grid of fixed cells from the top-left.
#include "common/Vector3.h"
#include "engine/Component.h"

namespace pool {

class GridLayoutGroup : public Component {
public:
    enum class Constraint { flexible, fixedColumnCount, fixedRowCount };

    Vector2 cellSize = {100.0f, 100.0f};  // canvas units
    Vector2 spacing;                      // canvas units
    Vector2 paddingTopLeft;               // canvas units
    Constraint constraint = Constraint::flexible;
    int constraintCount = 2;
    // Grow this rectangle's height (vertical fill) or width to fit the cells.
    bool resizeToFit = false;

    // Places the children now (the UI does it before drawing and hit tests).
    void Layout();
};

}  // namespace pool
