#pragma once
// The computer match's spin pad (see SpinPad): it drives the computer-match
// launcher, and the human seat on turn alone may use it.
#include "computer/WhiteBallLauncherAI.h"
#include "shot/SpinPad.h"

namespace pool {

class SpinController : public SpinPad<SpinController, WhiteBallLauncherAI> {
public:
    // A press counts only while the seat holding the turn is the human's.
    bool AcceptsPress() const;
};

}  // namespace pool
