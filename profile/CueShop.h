#pragma once
// The cue shop's way back to the main menu.
#include "engine/Component.h"

namespace pool {

class CueShop : public Component {
public:
    // Loads scene "Main".
    void GoBackToLobby();
};

}  // namespace pool
