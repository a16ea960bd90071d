/*
 * Finds objects in the running scene and tells where they appear and whether they are shown. The
 * searches walk the scene with a callback that returns true to go on and false to stop, so the
 * first match wins, and destroyed objects are passed over. ScreenPointOf starts from FindNamed and
 * ends, when no UI rectangle fits, in ScreenPointOfWorld.
 */
#include "driver/SceneQueries.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

namespace pool::driver {

GameObject* FindNamed(Engine& engine, std::string_view name, bool includeInactive) {
    GameObject* found = nullptr;
    engine.ActiveScene().VisitObjects(includeInactive, [&](GameObject& o) {
        if (!o.IsDestroyed() && o.name == name) found = &o;
        return found == nullptr;
    });
    return found;
}

Text* LabelOf(GameObject& object) {
    if (Text* own = object.GetComponent<Text>()) return own;
    return object.GetComponentInChildren<Text>();
}

bool ScreenPointOfWorld(Engine& engine, Vector3 world, Vector2& pixel, std::string& reason) {
    // On failure only the reason is written; pixel keeps whatever the caller had in it.
    Camera* camera = Camera::Main(engine);
    if (!camera) {
        reason = "no main camera to show a world point";
        return false;
    }
    Vector3 screen = camera->WorldToScreenPoint(world);
    pixel = {screen.x, screen.y};
    return true;
}

bool ScreenPointOf(Engine& engine, std::string_view nameOrLabel, Vector2& pixel, std::string& reason) {
    GameObject* named = FindNamed(engine, nameOrLabel, false);
    // A named object without a RectTransform is not used yet: a label with the same text goes
    // before it, and the object is kept for the last fallback.
    if (named) {
        if (auto* rect = named->GetComponent<RectTransform>()) {
            pixel = rect->ScreenCenter();
            return true;
        }
    }
    Text* label = nullptr;
    engine.ActiveScene().VisitObjects(false, [&](GameObject& o) {
        if (o.IsDestroyed()) return true;
        for (Text* t : o.GetComponents<Text>())
            if (!t->IsDestroyed() && t->text == nameOrLabel) label = t;
        return label == nullptr;
    });
    if (label) {
        // A button's label sits inside the button: press the button's middle.
        Selectable* owner = label->gameObject().GetComponentInParent<Selectable>();
        RectTransform* rect = owner ? owner->gameObject().GetComponent<RectTransform>() : nullptr;
        // A label outside any Selectable, or inside one that has no rectangle, is pressed at its
        // own middle.
        if (!rect) rect = label->gameObject().GetComponent<RectTransform>();
        if (rect) {
            pixel = rect->ScreenCenter();
            return true;
        }
    }
    if (named) return ScreenPointOfWorld(engine, named->transform.position(), pixel, reason);
    reason = "no UI element or object named or labelled \"" + std::string(nameOrLabel) + "\" in scene \"" +
             engine.ActiveScene().name() + "\"";
    return false;
}

std::string WhyNotShown(const GameObject& object) {
    if (object.IsDestroyed()) return "destroyed";
    // If the object's own switch is on here, the cause must lie with a parent.
    if (!object.ActiveInHierarchy()) return object.activeSelf() ? "inactive (a parent is inactive)" : "inactive";
    // The first reason found is returned, so one switched-off or transparent graphic makes the
    // object count as not shown, even if another component on it still draws.
    for (Graphic* g : object.GetComponents<Graphic>()) {
        if (!g->enabled()) return "its picture or label is switched off";
        if (g->DrawColor().a <= 0.0f) return "fully transparent";
    }
    for (MeshRenderer* m : object.GetComponents<MeshRenderer>())
        if (!m->enabled()) return "its mesh is switched off";
    for (SpriteRenderer* s : object.GetComponents<SpriteRenderer>()) {
        if (!s->enabled()) return "its sprite is switched off";
        if (s->color.a <= 0.0f) return "its sprite is fully transparent";
    }
    // An active object with none of these components also ends here and counts as shown.
    return "";
}

}  // namespace pool::driver
