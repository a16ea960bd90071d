#pragma once
// One of the six pockets: pushes an entering ball along its direction, reports
// it to the return rail (and to the reward challenge), offers the black-ball
// call and, when the pocket decides the black ball, judges it.
#include "common/Vector3.h"
#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/ui/Button.h"

namespace pool {

class HoleAI : public Component {
public:
    int id = 1;  // 1 to 6
    Handle<Button> chooseButton;
    bool declared = false;
    Vector3 velocity = {1.0f, 1.0f, 1.0f};  // push direction, set from id at start

    void Start() override;
    // A ball entering: books it on the return rail, plays the pocket's own sound if it has one, pushes it.
    void OnTriggerEnter(Collider& other) override;

    // Push direction of pocket `id`; (1, 1, 1) outside 1..6.
    static Vector3 PushDirection(int id);
    void ActivateSelection();
    void DeactivateSelection();
    // The human calls this pocket for the black ball.
    void Choose();
};

}  // namespace pool
