#pragma once
// What a ball icon of either match kind's ball HUD does to itself: its colour,
// the group it shows and whether that ball has been pocketed, and the four
// changes (hide, light, solid picture, stripe picture). `Row` is the HUD row
// type whose count the icon keeps: the nearest one above the icon's parent.
#include "common/Ball.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/ui/Image.h"
#include "platform/Renderer.h"

namespace pool {

template <class Row>
class BallIcon : public Component {
public:
    platform::TextureId solid = 0;
    platform::TextureId stripe = 0;
    BallColor ballColor = BallColor::blue;
    BallKind ballKind = BallKind::solid;  // group the icon shows
    bool scored = false;

protected:
    // Hides the icon and unmarks it; the row's count drops by one, never below 0.
    void HideIcon() {
        if (Image* image = Picture()) image->SetEnabled(false);
        scored = false;
        if (Row* row = RowOf(); row && row->scoredBalls > 0) --row->scoredBalls;
    }
    // Shows and marks the icon; the row's count grows by one.
    void LightIcon() {
        if (Image* image = Picture()) image->SetEnabled(true);
        scored = true;
        if (Row* row = RowOf()) ++row->scoredBalls;
    }
    void ShowSolidPicture() {
        if (Image* image = Picture()) image->texture = solid;
        ballKind = BallKind::solid;
    }
    void ShowStripePicture() {
        if (Image* image = Picture()) image->texture = stripe;
        ballKind = BallKind::stripe;
    }

private:
    Image* Picture() const { return gameObject().template GetComponent<Image>(); }
    Row* RowOf() const {
        GameObject* parent = gameObject().parent();
        return parent ? parent->template GetComponentInParent<Row>() : nullptr;
    }
};

}  // namespace pool
