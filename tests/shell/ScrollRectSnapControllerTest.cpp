#include "shell/ScrollRectSnapController.h"

#include "engine/ui/Button.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "scenes/ui/Widgets.h"
#include "tests/online/ScreenRig.h"

namespace pool::test {
namespace {

struct Carousel {
    ScreenRig r;
    ScrollRectSnapController* snap = nullptr;
    RectTransform* content = nullptr;
    Button* back = nullptr;
    Button* forward = nullptr;

    Carousel() {
        // As a scene builder would: the fields are set before the components wake.
        r.engine().BeginBuild();
        GameObject* canvas = scenes::ui::MakeCanvas(r.scene(), "Canvas");
        GameObject* view = scenes::ui::MakeElement(canvas, "List", {{0, 0}, {400, 300}});
        view->AddComponent<Image>();
        GameObject* items = scenes::ui::MakeElement(view, "Content", {{0, 0}, {400, 300}});
        view->AddComponent<ScrollRect>()->content = items->GetComponent<RectTransform>();
        items->AddComponent<GridLayoutGroup>();
        for (int i = 0; i < 4; ++i) scenes::ui::MakeElement(items, "Item " + std::to_string(i), {{0, 0}, {200, 200}});
        back = scenes::ui::MakeButton(canvas, "Back Step", "<", {{-400, 0}, {100, 100}}, {});
        forward = scenes::ui::MakeButton(canvas, "Forward Step", ">", {{400, 0}, {100, 100}}, {});
        snap = items->AddComponent<ScrollRectSnapController>();
        snap->cellSizeX = 200;
        snap->cellSizeY = 200;
        snap->spacing = 50;
        snap->useButtons = true;
        snap->backwardButton = &back->gameObject();
        snap->forwardButton = &forward->gameObject();
        content = items->GetComponent<RectTransform>();
        r.engine().EndBuild();
        r.rig.RunFrames(1);
    }
};

TEST(ScrollRectSnapController, ForwardStepsGlideOneElementAndTheLastStepGreysTheButton) {
    Carousel c;
    EXPECT_EQ(c.snap->snapPositions, (std::vector<float>{0, -250, -500, -750}));
    EXPECT_FALSE(c.back->interactable());
    c.snap->ForwardButtonPressed();
    EXPECT_TRUE(c.snap->buttonPressed);
    c.r.rig.RunSeconds(1.0f);
    EXPECT_EQ(c.content->anchoredPosition.x, -250.0f);
    EXPECT_EQ(c.snap->currentCharacter, 1);
    EXPECT_FALSE(c.snap->buttonPressed);
    EXPECT_TRUE(c.back->interactable());
    c.snap->ForwardButtonPressed();
    c.snap->ForwardButtonPressed();
    c.snap->ForwardButtonPressed();
    c.r.rig.RunSeconds(1.0f);
    EXPECT_EQ(c.snap->currentCharacter, 3);
    EXPECT_FALSE(c.forward->interactable());
    EXPECT_FLOAT_EQ(c.forward->GetComponent<Image>()->color.a, 0.3f);
    EXPECT_FLOAT_EQ(c.snap->listOfCharacters[3]->transform.localScale().x, c.snap->focusedElementScale);
    EXPECT_FLOAT_EQ(c.snap->listOfCharacters[0]->transform.localScale().x, c.snap->unfocusedElementsScale);
}

TEST(ScrollRectSnapController, ListLetGoBetweenElementsSettlesOnTheNearest) {
    Carousel c;
    c.content->anchoredPosition.x = -610.0f;
    c.r.rig.RunSeconds(1.0f);
    EXPECT_EQ(c.content->anchoredPosition.x, -500.0f);
    EXPECT_EQ(c.snap->currentCharacter, 2);
}

}  // namespace
}  // namespace pool::test
