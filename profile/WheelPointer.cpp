#include "profile/WheelPointer.h"

#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/physics2d/Collider2D.h"
#include "profile/Wheel.h"
#include "profile/WheelReward.h"

namespace pool {

void WheelPointer::OnTriggerEnter2D(Collider2D& other) {
    WheelReward* sector = other.gameObject().GetComponent<WheelReward>();
    if (!sector) return;
    if (Wheel* wheel = scene().FindFirst<Wheel>()) wheel->reward = sector->chipReward;
}

}  // namespace pool
