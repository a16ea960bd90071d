#pragma once
// Greys out the online-only buttons when the scene starts in offline mode,
// and shows `offlineHint` (which says how to go online) only then.
#include <vector>

#include "engine/Component.h"
#include "engine/Handle.h"

namespace pool {

class Button;
class GameObject;

class OfflineModeManager : public Component {
public:
    std::vector<Handle<Button>> buttonsToDisable;
    Handle<GameObject> offlineHint;  // may be empty
    static constexpr const char* kOfflineHint = "You are offline. To play online, log in again:";

    void DisableButtons();
    void EnableButtons();

    void Start() override;
};

}  // namespace pool
