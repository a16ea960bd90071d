/*
 * Checks which object receives pointer events when UI panels overlap each other and a 3D table.
 * The rig presses, drags and releases at screen positions, and PointerLog components write
 * "name:event" to one shared log, so the comparisons cover both the receiver and the order across
 * objects. Button tests count listener calls instead.
 */
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "tests/engine/EngineTestKit.h"
#include "tests/engine/UiTestKit.h"

namespace pool::test {
namespace {

class PointerLog : public Component {
public:
    // Set right after the component is added; Note writes through it unchecked, so it must be in
    // place before any pointer event.
    EventLog* log = nullptr;
    void Note(const char* what) { log->push_back(gameObject().name + ":" + what); }
    void OnPointerDown(const PointerEventData&) override { Note("down"); }
    void OnPointerUp(const PointerEventData&) override { Note("up"); }
    void OnPointerClick(const PointerEventData&) override { Note("click"); }
    void OnPointerEnter(const PointerEventData&) override { Note("enter"); }
    void OnPointerExit(const PointerEventData&) override { Note("exit"); }
    void OnBeginDrag(const PointerEventData&) override { Note("begin drag"); }
    void OnEndDrag(const PointerEventData&) override { Note("end drag"); }
};

// A table seen by the main camera with a collider that takes pointer events
// under the screen centre, and the canvas above it.
struct TableUnderUi : UiKit {
    EventLog log;
    GameObject* table;
    TableUnderUi() {
        GameObject* cam = scene().CreateObject("Main Camera");
        cam->tag = "MainCamera";
        cam->transform.SetPosition({0, 20, 0});
        cam->AddComponent<Camera>()->orthographicSize = 5;
        table = scene().CreateObject("Table");
        auto* box = table->AddComponent<BoxCollider>();
        box->SetSize({10, 1, 6});
        // Collider events are switched on for the table here; the tests rely on it to show what
        // gets past the UI.
        box->takesPointerEvents = true;
        table->AddComponent<PointerLog>()->log = &log;
    }
};

TEST(PointerEvents, PressOnACollidedTableReachesItThroughTheCamera) {
    TableUnderUi kit;
    kit.rig.ClickAt({960, 540});
    // Hover comes before the press, and the click follows the release.
    EXPECT_EQ(kit.log, (EventLog{"Table:enter", "Table:down", "Table:up", "Table:click"}));
}

TEST(PointerEvents, TopmostUiElementWinsOverTheColliderBehindIt) {
    TableUnderUi kit;
    GameObject* lower = kit.Panel("Lower", 0, 0, 1920, 1080);
    lower->AddComponent<PointerLog>()->log = &kit.log;
    // Covers x 860 to 1060 and y 440 to 640, so it holds the screen centre but not (100, 100),
    // where Lower is hit.
    GameObject* upper = kit.Panel("Upper", 860, 440, 200, 200);
    upper->AddComponent<PointerLog>()->log = &kit.log;

    kit.rig.PressAt({960, 540});
    kit.rig.ReleaseAt({960, 540});
    kit.rig.PressAt({100, 100});
    EXPECT_EQ(kit.log, (EventLog{"Upper:enter", "Upper:down", "Upper:up", "Upper:click", "Upper:exit", "Lower:enter",
                                 "Lower:down"}));
    // Finishes the press before the log is cleared, so that its release and click do not turn up
    // in the next comparison.
    kit.rig.ReleaseAt({100, 100});

    // A panel that takes no raycasts lets the press through to the table.
    kit.log.clear();
    // Lower fills the screen and stays active, so only this flag keeps it from taking the press.
    // The pointer was last over it, hence its exit comes first.
    lower->GetComponent<Image>()->raycastTarget = false;
    upper->SetActive(false);
    kit.rig.PressAt({960, 540});
    EXPECT_EQ(kit.log, (EventLog{"Lower:exit", "Table:enter", "Table:down"}));
}

TEST(PointerEvents, ReleaseGoesToTheObjectThatTookThePressAndClicksOnlyThere) {
    TableUnderUi kit;
    GameObject* a = kit.Panel("A", 0, 0, 200, 200);
    a->AddComponent<PointerLog>()->log = &kit.log;
    GameObject* b = kit.Panel("B", 1000, 0, 200, 200);
    b->AddComponent<PointerLog>()->log = &kit.log;

    kit.rig.PressAt({100, 100});
    // A ends at x = 200 and B starts at 1000, so the drag crosses a gap where neither is hovered.
    kit.rig.DragTo({1100, 100}, 4);
    kit.rig.ReleaseAt({1100, 100});

    // The first drag frame leaves A (hover is tracked before the drag notices).
    EXPECT_EQ(kit.log, (EventLog{"A:enter", "A:down", "A:exit", "A:begin drag", "B:enter", "A:up", "A:end drag"}));
}

TEST(PointerEvents, ALabelOnAButtonPassesTheClickToTheButton) {
    UiKit kit;
    GameObject* button = kit.Panel("Button", 100, 100, 300, 100);
    int clicks = 0;
    button->AddComponent<Button>()->AddListener([&] { ++clicks; });
    GameObject* label = kit.scene().CreateObject("Label", button);
    label->AddComponent<RectTransform>()->Stretch();
    // Makes the label itself a raycast target lying over the whole button, so the click has to
    // pass from the child up to its parent.
    label->AddComponent<Text>()->raycastTarget = true;
    kit.rig.ClickUi(label);
    EXPECT_EQ(clicks, 1);
}

TEST(PointerEvents, NonInteractableButtonTakesNoClickAndStillBlocksWhatIsBehind) {
    TableUnderUi kit;
    GameObject* button = kit.Panel("Button", 860, 440, 200, 200);
    int clicks = 0;
    auto* b = button->AddComponent<Button>();
    b->AddListener([&] { ++clicks; });
    b->SetInteractable(false);
    kit.rig.ClickUi(button);
    EXPECT_EQ(clicks, 0);
    // The table lies behind the button and logs to this list; an empty log means it was not even
    // entered.
    EXPECT_TRUE(kit.log.empty());
    EXPECT_EQ(button->GetComponent<Image>()->tint, b->colors.disabledColor);
    // The listener added earlier survives the disabled spell, so the next click counts once.
    b->SetInteractable(true);
    kit.rig.ClickUi(button);
    EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace pool::test
