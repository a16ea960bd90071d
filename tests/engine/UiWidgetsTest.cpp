/*
 * Drives the UI widgets through the headless rig: tests press, drag, click and type at canvas
 * positions, run frames, then read the widget's value, its visible parts and the callbacks it
 * fired. The slider and input field have kits of their own that wire up the child objects and
 * record callbacks; the other tests build their widget on a plain panel. The text and grid tests
 * call the layout code directly and need no frames.
 */
#include "engine/ui/Button.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/InputField.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "tests/engine/UiTestKit.h"

namespace pool::test {
namespace {

// Another component on the slider's object, as the launch control is.
class ReleaseWatcher : public Component {
public:
    int releases = 0;
    void OnPointerUp(const PointerEventData&) override { ++releases; }
};

// A slider spanning x from 100 to 500, with a fill area stretched over it. The callbacks capture
// this kit, so it must stay in place for as long as the slider can fire them.
struct SliderKit : UiKit {
    Slider* slider;
    RectTransform* fill;
    std::vector<float> changes;
    int downs = 0, ups = 0;
    SliderKit() {
        GameObject* s = Panel("Power", 100, 100, 400, 40);
        slider = s->AddComponent<Slider>();
        GameObject* area = scene().CreateObject("Fill Area", s);
        area->AddComponent<RectTransform>()->Stretch();
        GameObject* f = scene().CreateObject("Fill", area);
        fill = f->AddComponent<RectTransform>();
        fill->sizeDelta = {0, 0};
        // With raycasts off, a press over the filled part lands on the slider's own panel instead
        // of the fill image.
        f->AddComponent<Image>()->raycastTarget = false;
        slider->fillRect = fill;
        slider->onValueChanged.push_back([this](float v) { changes.push_back(v); });
        slider->onPointerDown.push_back([this] { ++downs; });
        slider->onPointerUp.push_back([this] { ++ups; });
        // The new components get their Start in this frame, before a test presses anything.
        rig.RunFrames(1);
    }
};

TEST(Slider, PressAndDragSetTheValueFromThePointerAndReportPressAndRelease) {
    SliderKit kit;
    // The value is the pointer's share of the slider's width: (200 - 100) / 400 = 0.25, and x =
    // 400 gives 0.75.
    kit.rig.PressAt({200, 120});
    EXPECT_FLOAT_EQ(kit.slider->value(), 0.25f);
    kit.rig.DragTo({400, 120}, 2);
    EXPECT_FLOAT_EQ(kit.slider->value(), 0.75f);
    // This lies beyond the right end at 500; the drag still follows the pointer there and the
    // value stops at 1.
    kit.rig.DragTo({900, 120}, 1);
    EXPECT_FLOAT_EQ(kit.slider->value(), 1.0f);
    // Added in the middle of the press, the watcher still gets the release, next to the slider
    // that shares its object.
    auto* watcher = kit.slider->gameObject().AddComponent<ReleaseWatcher>();
    kit.rig.ReleaseAt({900, 120});
    EXPECT_EQ(watcher->releases, 1);
    EXPECT_EQ(kit.downs, 1);
    EXPECT_EQ(kit.ups, 1);
    EXPECT_FLOAT_EQ(kit.changes.front(), 0.25f);
    EXPECT_FLOAT_EQ(kit.changes.back(), 1.0f);
    EXPECT_FLOAT_EQ(kit.fill->anchorMax.x, 1.0f);
}

TEST(Slider, WholeNumbersRoundAndTheRangeClamps) {
    SliderKit kit;
    kit.slider->minValue = 0;
    kit.slider->maxValue = 10;
    kit.slider->wholeNumbers = true;
    kit.slider->SetValue(3.4f);
    EXPECT_FLOAT_EQ(kit.slider->value(), 3.0f);
    kit.slider->SetValue(42.0f);
    EXPECT_FLOAT_EQ(kit.slider->value(), 10.0f);
    // The fill shows the value's place within the range and not the value itself: 10 in 0 to 10
    // fills the whole width.
    EXPECT_FLOAT_EQ(kit.fill->anchorMax.x, 1.0f);
}

// An input field with its text and placeholder children, limited to five characters. Finished
// edits are collected in order, so a test can check both how often an edit ended and with what
// text.
struct FieldKit : UiKit {
    InputField* field;
    Text* shown;
    GameObject* placeholder;
    std::vector<std::string> ended;
    FieldKit() {
        GameObject* f = Panel("Name Field", 100, 100, 600, 80);
        field = f->AddComponent<InputField>();
        GameObject* t = scene().CreateObject("Text", f);
        t->AddComponent<RectTransform>()->Stretch();
        shown = t->AddComponent<Text>();
        placeholder = scene().CreateObject("Placeholder", f);
        placeholder->AddComponent<RectTransform>()->Stretch();
        field->textComponent = shown;
        field->placeholder = placeholder->AddComponent<Text>();
        field->characterLimit = 5;
        field->onEndEdit.push_back([this](const std::string& s) { ended.push_back(s); });
        rig.RunFrames(1);
    }
};

TEST(InputField, ClickFocusesThenTypingBackspaceAndEnterEditTheTextWithinTheLimit) {
    FieldKit kit;
    kit.rig.input().Type("ignored");
    // The frame consumes the typed text while nothing has focus, so it cannot turn up after the
    // click below.
    kit.rig.RunFrames(1);
    EXPECT_EQ(kit.field->text(), "");
    EXPECT_TRUE(kit.placeholder->activeSelf());

    kit.rig.ClickUi(&kit.field->gameObject());
    EXPECT_TRUE(kit.field->isFocused());
    kit.rig.input().Type("Börje Salming");
    kit.rig.RunFrames(1);
    // The limit counts characters and not bytes: in UTF-8 the "ö" takes two bytes, so these five
    // characters are six bytes long.
    EXPECT_EQ(kit.field->text(), "Börje");
    // While focused, the text cursor follows the text.
    EXPECT_EQ(kit.shown->text, "Börje|");
    EXPECT_FALSE(kit.placeholder->activeSelf());
    kit.rig.input().Backspace(2);
    // Both backspaces and Enter are queued for the same frame. The deletions must be applied
    // first, since the ended edit reports "Bör" and not "Börje".
    kit.rig.input().Enter();
    kit.rig.RunFrames(1);
    EXPECT_EQ(kit.field->text(), "Bör");
    EXPECT_FALSE(kit.field->isFocused());
    EXPECT_EQ(kit.shown->text, "Bör");
    EXPECT_EQ(kit.ended, (std::vector<std::string>{"Bör"}));
}

TEST(InputField, TheCursorBlinksEveryHalfSecondAndEnterSubmits) {
    FieldKit kit;
    std::vector<std::string> submitted;
    kit.field->onSubmit.push_back([&submitted](const std::string& s) { submitted.push_back(s); });
    kit.rig.ClickUi(&kit.field->gameObject());
    kit.rig.input().Type("Ann");
    kit.rig.RunFrames(1);
    EXPECT_EQ(kit.shown->text, "Ann|");
    // Checked in the middle of each half second: shown, hidden, shown.
    kit.rig.RunSeconds(InputField::kCaretBlinkSeconds * 0.5f);
    EXPECT_EQ(kit.shown->text, "Ann|");
    // Whole periods stepped from the middle of one land in the middle of the next, so a frame of
    // drift cannot carry the check across a blink.
    kit.rig.RunSeconds(InputField::kCaretBlinkSeconds);
    EXPECT_EQ(kit.shown->text, "Ann");
    kit.rig.RunSeconds(InputField::kCaretBlinkSeconds);
    EXPECT_EQ(kit.shown->text, "Ann|");
    EXPECT_TRUE(submitted.empty());
    kit.rig.input().Enter();
    kit.rig.RunFrames(1);
    EXPECT_EQ(submitted, (std::vector<std::string>{"Ann"}));
    // Enter also ends the focus, and the cursor goes with it.
    EXPECT_EQ(kit.shown->text, "Ann");
}

TEST(InputField, PressElsewhereEndsTheEdit) {
    FieldKit kit;
    kit.rig.ClickUi(&kit.field->gameObject());
    std::vector<std::string> submitted;
    kit.field->onSubmit.push_back([&submitted](const std::string& s) { submitted.push_back(s); });
    // The field covers x 100 to 700 and y 100 to 180, so this press lands well outside it. It ends
    // the edit but does not submit.
    kit.rig.ClickAt({1500, 900});
    EXPECT_FALSE(kit.field->isFocused());
    EXPECT_EQ(kit.ended.size(), 1u);
    EXPECT_TRUE(submitted.empty());
}

TEST(Text, BestFitShrinksUntilTheTextFitsItsBoxButNotBelowTheMinimum) {
    UiKit kit;
    GameObject* o = kit.Panel("Info", 0, 0, 300, 60);
    auto* text = o->AddComponent<Text>();
    text->fontSize = 40;
    text->bestFit = true;
    text->minSize = 12;
    text->text = "Your opponent left the match";
    platform::Rect r = o->GetComponent<RectTransform>()->ScreenRect();
    // The font size of 40 is the upper bound and minSize the lower one; the text is too long for
    // the box at 40, so the result must lie below that.
    float size = text->FittedPixelSize(r, 1.0f);
    EXPECT_LT(size, 40.0f);
    EXPECT_GE(size, 12.0f);
    auto lines = text->WrapLines(r.width, size);
    // Wraps again at the chosen size and checks that the stacked lines fit the height. The half
    // unit of slack allows for rounding.
    EXPECT_LE(lines.size() * size * Text::kLineHeight, r.height + 0.5f);
    for (const auto& l : lines) EXPECT_LE(text->Measure(l, size), r.width + 0.5f);

    // This cannot fit the box even at the minimum, so the size stops at 12 and does not shrink
    // further.
    text->text = std::string(200, 'W');
    EXPECT_FLOAT_EQ(text->FittedPixelSize(r, 1.0f), 12.0f);
}

TEST(GridLayoutGroup, PlacesActiveChildrenRowByRowFromTheTopLeft) {
    UiKit kit;
    GameObject* grid = kit.Panel("Grid", 0, 0, 1000, 1000);
    auto* layout = grid->AddComponent<GridLayoutGroup>();
    layout->cellSize = {100, 50};
    layout->spacing = {10, 20};
    layout->constraint = GridLayoutGroup::Constraint::fixedColumnCount;
    layout->constraintCount = 3;
    std::vector<RectTransform*> cells;
    // The position and size given here do not matter, because Layout replaces them with the grid's
    // own.
    for (int i = 0; i < 5; ++i) cells.push_back(kit.Panel("Cell", 0, 0, 1, 1, grid)->GetComponent<RectTransform>());
    layout->Layout();
    // Index 4 in three columns is row 1, column 1. Its x is 100 + 10 = 110 and its top lies 50 +
    // 20 = 70 below the grid's top. With y counted upwards, the lower edge is 1000 - 70 - 50 =
    // 880.
    platform::Rect fifth = cells[4]->ScreenRect();
    EXPECT_FLOAT_EQ(fifth.x, 110.0f);
    EXPECT_FLOAT_EQ(fifth.y, 1000.0f - 70.0f - 50.0f);
    EXPECT_FLOAT_EQ(fifth.width, 100.0f);
}

TEST(ScrollRect, DraggingMovesTheContentAndItStopsAtTheEnds) {
    UiKit kit;
    GameObject* view = kit.Panel("Scroll View", 100, 100, 400, 400);
    auto* scroll = view->AddComponent<ScrollRect>();
    GameObject* content = kit.Panel("Content", 0, 0, 400, 1000, view);
    auto* crt = content->GetComponent<RectTransform>();
    // Anchored at the top left, the content shows its beginning at y = 0, and y grows as it is
    // pulled up.
    crt->anchorMin = crt->anchorMax = {0, 1};
    crt->pivot = {0, 1};
    crt->anchoredPosition = {0, 0};
    scroll->content = crt;
    // Lets the presses pass through the content to the view behind it.
    content->GetComponent<Image>()->raycastTarget = false;
    kit.rig.RunFrames(1);

    kit.rig.PressAt({300, 200});
    kit.rig.DragTo({300, 400}, 4);
    kit.rig.ReleaseAt({300, 400});
    EXPECT_FLOAT_EQ(crt->anchoredPosition.y, 200.0f);
    kit.rig.PressAt({300, 150});
    // The drag asks for another 900 on top of 200, but the content stops once its lower end meets
    // the view's: 1000 - 400 = 600.
    kit.rig.DragTo({300, 1050}, 6);
    kit.rig.ReleaseAt({300, 1050});
    EXPECT_FLOAT_EQ(crt->anchoredPosition.y, 600.0f);  // 1000 tall in a 400 view
}

TEST(ScrollRect, DraggingTheListFromAButtonScrollsWithoutClickingIt) {
    UiKit kit;
    GameObject* view = kit.Panel("Scroll View", 100, 100, 400, 400);
    auto* scroll = view->AddComponent<ScrollRect>();
    GameObject* content = kit.Panel("Content", 0, 0, 400, 1000, view);
    scroll->content = content->GetComponent<RectTransform>();
    // The button covers the whole content, so the press, the drag and the release all happen over
    // it. It is the drag that prevents the click, not leaving the button.
    GameObject* buy = kit.Panel("Buy", 0, 0, 400, 1000, content);
    int clicks = 0;
    buy->AddComponent<Button>()->AddListener([&] { ++clicks; });
    kit.rig.RunFrames(1);
    kit.rig.PressAt({300, 300});
    kit.rig.DragTo({300, 360}, 3);
    kit.rig.ReleaseAt({300, 360});
    EXPECT_EQ(clicks, 0);
    // Pressing and releasing on one spot still clicks, so the earlier drag leaves nothing behind
    // that blocks the button.
    kit.rig.ClickAt({300, 300});
    EXPECT_EQ(clicks, 1);
}

TEST(Toggle, ClickFlipsItAndShowsTheCheckmark) {
    UiKit kit;
    GameObject* t = kit.Panel("Sound", 0, 0, 100, 100);
    auto* toggle = t->AddComponent<Toggle>();
    GameObject* mark = kit.scene().CreateObject("Checkmark", t);
    toggle->checkmark = mark;
    std::vector<bool> seen;
    toggle->onValueChanged.push_back([&](bool on) { seen.push_back(on); });
    kit.rig.RunFrames(1);
    // The toggle starts off and has hidden the checkmark by the end of the first frame.
    EXPECT_FALSE(mark->activeSelf());
    kit.rig.ClickUi(t);
    EXPECT_TRUE(toggle->isOn());
    EXPECT_TRUE(mark->activeSelf());
    EXPECT_EQ(seen, (std::vector<bool>{true}));
}

}  // namespace
}  // namespace pool::test
