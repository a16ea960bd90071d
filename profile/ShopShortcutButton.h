#pragma once
// A shortcut to the coin shop, ignored while the multiplayer client has been
// created but has not started connecting.
#include "engine/Component.h"

namespace pool {

class ShopShortcutButton : public Component {
public:
    // Loads scene "Shop" unless the client is only created.
    void GoBackToLobby();
};

}  // namespace pool
