#include "engine/ui/Image.h"

#include "engine/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace pool {

void Image::Emit(std::vector<platform::UiDraw>& out, const platform::Rect& rect, const platform::Rect& clip) const {
    platform::UiDraw d;
    d.kind = platform::UiDraw::Kind::quad;
    d.rect = rect;
    if (preserveAspect && textureAspect > 0 && rect.height > 0) {
        float aspect = rect.width / rect.height;
        if (aspect > textureAspect) {
            float w = rect.height * textureAspect;
            d.rect.x += (rect.width - w) * 0.5f;
            d.rect.width = w;
        } else {
            float h = rect.width / textureAspect;
            d.rect.y += (rect.height - h) * 0.5f;
            d.rect.height = h;
        }
    }
    d.color = DrawColor();
    d.texture = texture;
    d.fill = fillMethod;
    d.fillAmount = fillAmount < 0 ? 0 : (fillAmount > 1 ? 1 : fillAmount);
    d.fillClockwise = fillClockwise;
    if (cornerRadius > 0)
        if (const auto* rt = gameObject().GetComponent<RectTransform>()) d.cornerRadius = cornerRadius * rt->PixelsPerUnit();
    if (const auto* rt = gameObject().GetComponent<RectTransform>()) d.pivot = rt->pivot;
    d.rotationDegrees = transform().localEulerAngles().z;
    d.clip = clip;
    out.push_back(std::move(d));
}

}  // namespace pool
