#pragma once
// Puts its object, once at start, on one of the children of a parent, chosen at random.
#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Handle.h"

namespace pool {

class SetRandomPosition : public Component {
public:
    Handle<GameObject> RandomPointsParent;
    std::vector<Handle<GameObject>> points;

    void Start() override;
};

}  // namespace pool
