#pragma once
// A cushion's nose meets a ball above its centre, so a rolling ball leaves the
// cushion rolling the new way instead of skidding back against its old spin.
// The table's box cushions meet balls at the equator; this gives a ball that
// has just bounced off the cushion the rolling spin of its rebound.
#include "common/Vector3.h"
#include "engine/Component.h"

namespace pool::scenes::table {

class CushionNose : public Component {
public:
    Vector3 inward;          // unit normal of the cushion's face, pointing into the table
    float ballRadius = 0.5f;  // units

    void OnCollisionEnter(const Collision& collision) override;
};

// Spin (radians per second) of a ball of `radius` rolling on the cloth at `velocity`,
// keeping `spin`'s part about the vertical axis.
Vector3 RollingSpin(Vector3 velocity, Vector3 spin, float radius);

}  // namespace pool::scenes::table
