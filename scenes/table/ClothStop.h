#pragma once
// A real ball rolling very slowly stops abruptly: below a walking pace the
// cloth's resistance takes over. On the table's ball this cuts the long creep
// of the last balls of a break without touching faster play.
#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/physics/RigidBody.h"

namespace pool::scenes::table {

class ClothStop : public Component {
public:
    float stopSpeed = 0.4f;      // units per second: slower rolling balls are braked
    float deceleration = 1.5f;   // units per second² of the extra braking
    float restHeight = 0.5f;     // units: centre height of a ball on the cloth
    float ballRadius = 0.5f;     // units
    Handle<RigidBody> body;

    void Awake() override;
    void Update() override;
};

}  // namespace pool::scenes::table
