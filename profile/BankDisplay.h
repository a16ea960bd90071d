#pragma once
// The balance label: every frame the Text on this object shows the stored
// balance in decimal digits (a leading "-" when negative, no separators).
#include "engine/Component.h"

namespace pool {

class BankDisplay : public Component {
public:
    void Update() override;
};

}  // namespace pool
