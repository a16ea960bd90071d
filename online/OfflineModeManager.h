#pragma once
// Greys out the online-only buttons when the scene starts in offline mode.
#include <vector>

#include "engine/Component.h"
#include "engine/Handle.h"

namespace pool {

class Button;

class OfflineModeManager : public Component {
public:
    std::vector<Handle<Button>> buttonsToDisable;

    void DisableButtons();
    void EnableButtons();

    void Start() override;
};

}  // namespace pool
