#pragma once
// A snapping carousel on the content object of a scroll view: the list
// glides to the element nearest its position once the player lets go, the
// element in focus is drawn larger, and optional back/forward buttons step
// the focus one element at a time. Position 0 along the axis shows element
// 0; element i sits one step (cell + spacing) further along.
#include <vector>

#include "common/Vector3.h"
#include "engine/Component.h"
#include "engine/Handle.h"

namespace pool {

class GameObject;
class RectTransform;
class ScrollRect;

class ScrollRectSnapController : public Component {
public:
    std::vector<float> snapPositions;
    float cellSizeX = 0.0f;  // canvas units; both 0 keep the grid's own cell size
    float cellSizeY = 0.0f;
    float spacing = 0.0f;
    float currentCharCheckTemp = 0.0f;
    Vector3 newLerpPosition;
    bool lerping = false;
    float lerpingSpeed = 0.2f;  // fraction of the remaining distance per frame
    bool holdingRect = false;
    float focusedElementScale = 1.0f;
    float unfocusedElementsScale = 0.7f;
    std::vector<Handle<GameObject>> listOfCharacters;
    bool horizontalList = true;
    bool useButtons = false;
    Handle<GameObject> backwardButton;
    Handle<GameObject> forwardButton;
    bool useIndicators = false;
    Handle<GameObject> indicatorStart;
    Handle<GameObject> indicatorEnd;
    bool buttonPressed = false;
    int currentCharacter = 0;

    static constexpr float kSnapSpeed = 100.0f;      // canvas units/s below which a released list snaps
    static constexpr float kButtonStepSeconds = 0.4f;
    static constexpr float kArrivedDistance = 1.0f;  // canvas units

    void BackwardButtonPressed();
    void ForwardButtonPressed();

    void Awake() override;
    void Update() override;

private:
    float Position() const;
    void SetPosition(float along);
    float Step() const;
    int NearestElement() const;
    void ScaleElements(float position);
    void RefreshButtons();
    void GlideTo(int element);

    Handle<RectTransform> content_;
    Handle<ScrollRect> scroll_;
    float lastPosition_ = 0.0f;
};

}  // namespace pool
