#pragma once
// The question a match asks before the player walks out of it: "Leave the
// match? You will lose your stake." with Leave and Stay. The match's Leave
// button and the escape (phone's back) key open it; Leave runs `onLeave` (the
// match's own leave), Stay or the key again closes it. Nothing is given up
// until Leave is pressed.
#include <functional>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Handle.h"

namespace pool {

class LeaveQuestion : public Component {
public:
    static constexpr const char* kQuestion = "Leave the match? You will lose your stake.";

    Handle<GameObject> popup;     // the question with its two buttons; hidden until asked
    std::function<void()> onLeave;

    void Start() override;
    void Update() override;

    void Ask();
    void Stay();
    void Leave();
    bool IsAsking() const;
};

}  // namespace pool
