#include "shell/ScrollRectSnapController.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"

namespace pool {

void ScrollRectSnapController::Awake() {
    content_ = gameObject().GetComponent<RectTransform>();
    Transform* parent = transform().parent();
    scroll_ = parent ? parent->gameObject().GetComponent<ScrollRect>() : nullptr;
    auto* grid = gameObject().GetComponent<GridLayoutGroup>();
    if (grid) {
        if (cellSizeX != 0.0f || cellSizeY != 0.0f) grid->cellSize = {cellSizeX, cellSizeY};
        grid->spacing = horizontalList ? Vector2{spacing, 0.0f} : Vector2{0.0f, spacing};
        grid->constraint = horizontalList ? GridLayoutGroup::Constraint::fixedRowCount
                                          : GridLayoutGroup::Constraint::fixedColumnCount;
        grid->constraintCount = 1;
    }
    if (ScrollRect* scroll = scroll_.Get()) {
        scroll->horizontal = horizontalList;
        scroll->vertical = !horizontalList;
    }
    currentCharCheckTemp = Step() * 0.5f;
    listOfCharacters.clear();
    snapPositions.clear();
    for (Transform* child : transform().children()) {
        // Horizontal lists move left to bring later elements in; vertical ones move up.
        float snap = static_cast<float>(listOfCharacters.size()) * Step() * (horizontalList ? -1.0f : 1.0f);
        listOfCharacters.emplace_back(&child->gameObject());
        snapPositions.push_back(snap);
    }
    currentCharacter = std::clamp(currentCharacter, 0, std::max(0, static_cast<int>(snapPositions.size()) - 1));
    for (size_t i = 0; i < listOfCharacters.size(); ++i) {
        float s = static_cast<int>(i) == currentCharacter ? focusedElementScale : unfocusedElementsScale;
        if (GameObject* e = listOfCharacters[i].Get()) e->transform.SetLocalScale({s, s, 1.0f});
    }
    lastPosition_ = Position();
    RefreshButtons();
}

float ScrollRectSnapController::Step() const {
    Vector2 cell = {cellSizeX, cellSizeY};
    if (cellSizeX == 0.0f && cellSizeY == 0.0f)
        if (auto* grid = gameObject().GetComponent<GridLayoutGroup>()) cell = grid->cellSize;
    return (horizontalList ? cell.x : cell.y) + spacing;
}

float ScrollRectSnapController::Position() const {
    RectTransform* rt = content_.Get();
    if (!rt) return 0.0f;
    return horizontalList ? rt->anchoredPosition.x : rt->anchoredPosition.y;
}

void ScrollRectSnapController::SetPosition(float along) {
    RectTransform* rt = content_.Get();
    if (!rt) return;
    if (horizontalList)
        rt->anchoredPosition.x = along;
    else
        rt->anchoredPosition.y = along;
}

int ScrollRectSnapController::NearestElement() const {
    if (snapPositions.empty()) return 0;
    float position = Position();
    int best = 0;
    for (size_t i = 1; i < snapPositions.size(); ++i)
        if (std::fabs(snapPositions[i] - position) < std::fabs(snapPositions[best] - position))
            best = static_cast<int>(i);
    return best;
}

void ScrollRectSnapController::GlideTo(int element) {
    currentCharacter = element;
    float target = snapPositions[element];
    newLerpPosition = horizontalList ? Vector3{target, 0, 0} : Vector3{0, target, 0};
    lerping = true;
}

void ScrollRectSnapController::Update() {
    if (snapPositions.empty()) return;
    const InputState& input = engine().Input();
    float dt = engine().Time().unscaledDeltaTime;
    float position = Position();
    float speed = dt > 0.0f ? std::fabs(position - lastPosition_) / dt : 0.0f;
    lastPosition_ = position;

    ScrollRect* scroll = scroll_.Get();
    RectTransform* viewport = scroll ? scroll->Viewport() : nullptr;
    if (input.pointerPressed && viewport && viewport->ContainsScreenPoint(input.pointerPosition)) holdingRect = true;
    if (!input.pointerHeld) holdingRect = false;

    if (holdingRect) {
        lerping = false;
        currentCharacter = NearestElement();
        newLerpPosition = horizontalList ? Vector3{position, 0, 0} : Vector3{0, position, 0};
    } else if (!lerping && speed < kSnapSpeed) {
        GlideTo(NearestElement());
    } else if (!lerping) {
        currentCharacter = NearestElement();
    }

    if (lerping) {
        float target = horizontalList ? newLerpPosition.x : newLerpPosition.y;
        float next = position + (target - position) * lerpingSpeed;
        if (std::fabs(target - next) < kArrivedDistance) {
            next = target;
            lerping = false;
        }
        SetPosition(next);
        lastPosition_ = next;
        position = next;
        if (!lerping) speed = 0.0f;
    }
    ScaleElements(position);
    RefreshButtons();
}

void ScrollRectSnapController::ScaleElements(float position) {
    float step = std::max(1e-3f, std::fabs(Step()));
    for (size_t i = 0; i < listOfCharacters.size(); ++i) {
        GameObject* e = listOfCharacters[i].Get();
        if (!e) continue;
        float s = unfocusedElementsScale;
        if (lerping || holdingRect) {
            float away = std::min(1.0f, std::fabs(snapPositions[i] - position) / step);
            s = focusedElementScale + (unfocusedElementsScale - focusedElementScale) * away;
        } else if (static_cast<int>(i) == currentCharacter) {
            s = focusedElementScale;
        }
        e->transform.SetLocalScale({s, s, 1.0f});
    }
}

void ScrollRectSnapController::RefreshButtons() {
    int last = static_cast<int>(snapPositions.size()) - 1;
    if (useButtons) {
        auto look = [](GameObject* button, bool canStep) {
            if (!button) return;
            if (auto* b = button->GetComponent<Button>()) b->SetInteractable(canStep);
            if (auto* image = button->GetComponent<Image>()) image->color.a = canStep ? 1.0f : 0.3f;
        };
        look(backwardButton.Get(), currentCharacter > 0);
        look(forwardButton.Get(), currentCharacter < last);
    }
    if (useIndicators) {
        if (GameObject* start = indicatorStart.Get()) start->SetActive(currentCharacter > 0);
        if (GameObject* end = indicatorEnd.Get()) end->SetActive(currentCharacter < last);
    }
}

void ScrollRectSnapController::BackwardButtonPressed() {
    if (currentCharacter <= 0) return;
    GlideTo(currentCharacter - 1);
    buttonPressed = true;
    After(kButtonStepSeconds, [this] { buttonPressed = false; });
}

void ScrollRectSnapController::ForwardButtonPressed() {
    if (currentCharacter >= static_cast<int>(snapPositions.size()) - 1) return;
    GlideTo(currentCharacter + 1);
    buttonPressed = true;
    After(kButtonStepSeconds, [this] { buttonPressed = false; });
}

}  // namespace pool
