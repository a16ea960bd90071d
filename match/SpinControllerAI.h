#pragma once
// The online match's spin selector (see SpinPad): it sets the launcher's spin
// correction on this peer, whoever holds the turn; the launcher sends it with
// the shot.
#include "shot/SpinPad.h"
#include "match/WhiteBallLauncher.h"

namespace pool {

class SpinControllerAI : public SpinPad<SpinControllerAI, WhiteBallLauncher> {};

}  // namespace pool
