#include "shot/FixRotation.h"

#include "engine/Transform.h"

namespace pool {

void FixRotation::Awake() { rotation = transform().rotation(); }

void FixRotation::LateUpdate() { transform().SetRotation(rotation); }

}  // namespace pool
