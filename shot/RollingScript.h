#pragma once
// The return rail: a pocketed ball shows up again as its small display copy
// at the rail's entrance, left to the physics to roll down the rail. Online
// the rail's network view receives "SetBall_Position" from both peers' pockets.
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Handle.h"
#include "engine/StaticState.h"

namespace pool {

class RollingScript : public Component {
public:
    std::vector<Handle<GameObject>> AllBalls;  // display copies, named like their balls; inactive until used
    Handle<GameObject> Pos;                    // the rail's entrance
    static inline Handle<RollingScript> instance;

    static constexpr float kCopyScale = 0.3f;

    void Awake() override;

    // Shows the copy named `name` at the entrance; an unknown name is ignored.
    void SetBall_Position(std::string_view name);

private:
    static inline const bool kResetRegistered = StaticState::Register([] { instance.Reset(); });
};

}  // namespace pool
