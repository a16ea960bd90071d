#pragma once
// The online spin selector's backdrop: the same collider switch as the computer
// match's backdrop, under the online match's name.
#include "shot/CueSpinBackgroundController.h"

namespace pool {

class CueSpinBackgroundControllerAI : public CueSpinBackgroundController {};

}  // namespace pool
