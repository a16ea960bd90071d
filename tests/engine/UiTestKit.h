#pragma once
// A headless rig without physics plus helpers to build UI widgets.
#include <gtest/gtest.h>

#include "testing/HeadlessRig.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace pool::test {

struct UiKit {
    headless::HeadlessRig rig{NoPhysics()};
    static headless::RigOptions NoPhysics() {
        headless::RigOptions o;
        o.physics = false;
        o.offlineMultiplayer = false;
        return o;
    }
    GameObject* canvas;

    UiKit() {
        canvas = scene().CreateObject("Canvas");
        canvas->AddComponent<Canvas>();
        canvas->AddComponent<RectTransform>();
    }
    Scene& scene() { return rig.scene(); }

    // An element with an Image at a rectangle in canvas units (anchored at the bottom-left).
    GameObject* Panel(const std::string& name, float x, float y, float w, float h, GameObject* parent = nullptr) {
        GameObject* o = scene().CreateObject(name, parent ? parent : canvas);
        auto* rt = o->AddComponent<RectTransform>();
        rt->anchorMin = rt->anchorMax = {0, 0};
        rt->pivot = {0, 0};
        rt->anchoredPosition = {x, y};
        rt->sizeDelta = {w, h};
        o->AddComponent<Image>();
        return o;
    }
};

}  // namespace pool::test
