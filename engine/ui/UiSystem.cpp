#include "engine/ui/UiSystem.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"

namespace pool {
namespace {

platform::Rect Intersect(const platform::Rect& a, const platform::Rect& b) {
    if (a.width <= 0) return b;
    if (b.width <= 0) return a;
    float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    float x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
    // A tiny positive width keeps "clipped away entirely" distinct from "no clip".
    return {x0, y0, std::max(x1 - x0, 1e-3f), std::max(y1 - y0, 0.0f)};
}


}  // namespace

void UiSystem::Register(Canvas& canvas) { canvases_.emplace_back(&canvas); }

void UiSystem::Unregister(Canvas& canvas) {
    std::erase_if(canvases_, [&](const Handle<Canvas>& h) { return h.Get() == &canvas || !h; });
}

InputField* UiSystem::focused() const { return focused_.Get(); }

void UiSystem::SetFocused(InputField* field) {
    InputField* old = focused_.Get();
    focused_ = field;
    if (old && old != field && old->isFocused()) old->DeactivateInputField();
    if ((old != nullptr) != (field != nullptr))
        if (platform::InputSource* input = engine_->InputSource()) input->SetTextEntry(field != nullptr);
}

void UiSystem::Layout() {
    for (auto& h : canvases_) {
        Canvas* canvas = h.Get();
        if (!canvas || !IsLive(*canvas)) continue;
        for (GridLayoutGroup* grid : canvas->gameObject().GetComponentsInChildren<GridLayoutGroup>())
            if (IsLive(*grid)) grid->Layout();
    }
}

void UiSystem::CollectTree(GameObject& object, const RectTransform::ScreenPlace& parent, platform::Rect clip,
                           std::vector<Element>& out, bool isRoot) {
    if (!object.activeSelf() || object.IsDestroyed()) return;
    if (!isRoot && object.GetComponent<Canvas>()) return;  // a nested canvas draws on its own
    // Each element's place comes from its parent's, so the tree is resolved once, top down.
    RectTransform::ScreenPlace place = isRoot ? RectTransform::PlaceOf(object) : RectTransform::PlaceIn(parent, object);
    platform::Rect rect = isRoot || object.GetComponent<RectTransform>() ? place.rect : platform::Rect{};
    if (object.GetComponent<Graphic>()) {
        for (const auto& c : object.components()) {
            auto* g = dynamic_cast<Graphic*>(c.get());
            if (g && IsLive(*g)) out.push_back({g, rect, clip});
        }
    }
    platform::Rect childClip = clip;
    if (auto* scroll = object.GetComponent<ScrollRect>())
        if (IsLive(*scroll) && scroll->clip)
            if (RectTransform* view = scroll->Viewport()) childClip = Intersect(clip, view->ScreenRect());
    for (Transform* child : object.transform.children()) CollectTree(child->gameObject(), place, childClip, out, false);
}

void UiSystem::Collect(std::vector<Element>& out) {
    out.clear();
    std::erase_if(canvases_, [](const Handle<Canvas>& h) { return !h; });
    if (canvases_.empty()) return;
    std::vector<Canvas*> order;
    for (auto& h : canvases_) {
        Canvas* c = h.Get();
        if (c && IsLive(*c)) order.push_back(c);
    }
    std::stable_sort(order.begin(), order.end(), [](const Canvas* a, const Canvas* b) {
        if (a->sortOrder != b->sortOrder) return a->sortOrder < b->sortOrder;
        return a->creationIndex() < b->creationIndex();
    });
    for (Canvas* c : order) CollectTree(c->gameObject(), {}, {}, out, true);
}

GameObject* UiSystem::HitTest(Vector2 screen) {
    if (canvases_.empty()) return nullptr;
    Layout();
    Collect(scratch_);
    for (auto it = scratch_.rbegin(); it != scratch_.rend(); ++it) {
        if (!it->graphic->raycastTarget) continue;
        if (!it->rect.Contains(screen)) continue;
        if (it->clip.width > 0 && !it->clip.Contains(screen)) continue;
        return &it->graphic->gameObject();
    }
    return nullptr;
}

void UiSystem::Build(std::vector<platform::UiDraw>& out) {
    if (canvases_.empty()) return;
    Layout();
    Collect(scratch_);
    for (const Element& e : scratch_) e.graphic->Emit(out, e.rect, e.clip);
}

}  // namespace pool
