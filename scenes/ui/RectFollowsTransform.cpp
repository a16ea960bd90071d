#include "scenes/ui/RectFollowsTransform.h"

#include "engine/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace pool::scenes::ui {

void RectFollowsTransform::LateUpdate() {
    RectTransform* rect = gameObject().GetComponent<RectTransform>();
    Transform* parent = transform().parent();
    if (!rect || !parent) return;
    Vector3 turned = parent->localRotation() * transform().localPosition();
    rect->anchoredPosition = {turned.x, turned.y};
}

}  // namespace pool::scenes::ui
