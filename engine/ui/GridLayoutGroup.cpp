#include "engine/ui/GridLayoutGroup.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace pool {

void GridLayoutGroup::Layout() {
    RectTransform* self = gameObject().GetComponent<RectTransform>();
    if (!self) return;
    std::vector<RectTransform*> cells;
    for (Transform* child : transform().children()) {
        GameObject& o = child->gameObject();
        if (!o.activeSelf() || o.IsDestroyed()) continue;
        if (auto* rt = o.GetComponent<RectTransform>()) cells.push_back(rt);
    }
    float ppu = self->PixelsPerUnit();
    platform::Rect r = self->ScreenRect();
    float width = ppu > 0 ? r.width / ppu : 0;
    float height = ppu > 0 ? r.height / ppu : 0;
    int count = static_cast<int>(cells.size());
    int columns = 1;
    if (constraint == Constraint::fixedColumnCount) {
        columns = std::max(1, constraintCount);
    } else if (constraint == Constraint::fixedRowCount) {
        int rows = std::max(1, constraintCount);
        columns = std::max(1, (count + rows - 1) / rows);
    } else {
        float usable = width - paddingTopLeft.x;
        columns = std::max(1, static_cast<int>(std::floor((usable + spacing.x) / (cellSize.x + spacing.x))));
    }
    int rows = count == 0 ? 0 : (count + columns - 1) / columns;
    if (resizeToFit) {
        float needW = paddingTopLeft.x * 2 + columns * cellSize.x + std::max(0, columns - 1) * spacing.x;
        float needH = paddingTopLeft.y * 2 + rows * cellSize.y + std::max(0, rows - 1) * spacing.y;
        if (constraint == Constraint::fixedRowCount)
            self->sizeDelta.x += needW - width;
        else
            self->sizeDelta.y += needH - height;
    }
    for (int i = 0; i < count; ++i) {
        RectTransform* cell = cells[static_cast<size_t>(i)];
        int col = i % columns, row = i / columns;
        cell->anchorMin = cell->anchorMax = {0, 1};
        cell->pivot = {0, 1};
        cell->sizeDelta = cellSize;
        cell->anchoredPosition = {paddingTopLeft.x + col * (cellSize.x + spacing.x),
                                  -(paddingTopLeft.y + row * (cellSize.y + spacing.y))};
    }
}

}  // namespace pool
