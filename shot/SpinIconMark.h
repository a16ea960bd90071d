#pragma once
// The mark on the small spin ball: while a spin is chosen on the spin pad,
// a dot on the icon sits where the cue will strike, at the same share of the
// icon's radius as the pad's mark has of its 1.65 limit; it goes when the spin
// is used up (the pad's mark back at its rest place).
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Handle.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace pool {

class SpinIconMark : public Component {
public:
    Handle<GameObject> padMark;  // the spin pad's mark (its offset from rest is the spin)
    Handle<Image> iconMark;      // the dot on the spin icon
    float iconRadius = 48.0f;    // canvas units from the icon's centre to the edge of the mark's range

    static constexpr float kPadLimit = 1.65f;  // pad units from the face's centre
    static constexpr float kShown = 1e-3f;     // pad units of offset below which no spin is chosen

    void Start() override {
        if (padMark) rest_ = padMark->transform.localPosition();
        Update();
    }

    void Update() override {
        Image* mark = iconMark.Get();
        if (!mark || !padMark) return;
        Vector3 off = padMark->transform.localPosition() - rest_;
        // The pad lies in the screen's plane: x to the right, world +z up.
        bool chosen = off.x * off.x + off.z * off.z > kShown * kShown;
        mark->SetEnabled(chosen);
        if (RectTransform* rect = mark->gameObject().GetComponent<RectTransform>())
            rect->anchoredPosition = Vector2{off.x, off.z} * (iconRadius / kPadLimit);
    }

private:
    Vector3 rest_;
};

}  // namespace pool
