#pragma once
// The UI side of the frame: layout, hit testing (topmost first, reverse of
// the draw order) and the UI draw commands (hierarchy order per canvas,
// canvases by sortOrder).
#include <vector>

#include "common/Vector3.h"
#include "engine/Handle.h"
#include "engine/ui/RectTransform.h"
#include "platform/Renderer.h"

namespace pool {

class Canvas;
class Engine;
class GameObject;
class Graphic;
class InputField;

class UiSystem {
public:
    explicit UiSystem(Engine& engine) : engine_(&engine) {}

    // Topmost live element that takes raycasts under the point, or nullptr.
    GameObject* HitTest(Vector2 screen);
    // Appends the UI draw commands of the active canvases.
    void Build(std::vector<platform::UiDraw>& out);
    // Runs the grid layouts.
    void Layout();
    void Register(Canvas& canvas);
    void Unregister(Canvas& canvas);

    // The focused input field (one at a time).
    InputField* focused() const;
    void SetFocused(InputField* field);

private:
    struct Element {
        Graphic* graphic;
        platform::Rect rect;
        platform::Rect clip;  // width 0 = none
    };
    void Collect(std::vector<Element>& out);
    void CollectTree(GameObject& object, const RectTransform::ScreenPlace& parent, platform::Rect clip,
                     std::vector<Element>& out, bool isRoot);

    Engine* engine_;
    Handle<InputField> focused_;
    std::vector<Handle<Canvas>> canvases_;
    std::vector<Element> scratch_;
};

}  // namespace pool
