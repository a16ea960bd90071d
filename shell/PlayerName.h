#pragma once
// Every frame the label on this object shows the stored player name.
#include "engine/Component.h"

namespace pool {

class PlayerName : public Component {
public:
    void Update() override;
};

}  // namespace pool
