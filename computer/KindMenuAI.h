#pragma once
// The solid/stripe group state: final groups, an open choice, and the one
// message that tells the human their group.
#include "engine/Component.h"

namespace pool {

class KindMenuAI : public Component {
public:
    bool choseKind = false;  // groups are final
    bool choosing = false;   // the next pocketed ball decides the groups
    bool messageDisplayed = false;

    // The human becomes solid (the rows swap if needed); groups final.
    void ChooseSolid();
    void ChooseStripes();
    // Swaps both rows' groups; each row keeps the one ball the other row had marked last.
    void InverseKinds();
    void DisplayMessage();

private:
    void Choose(int kind);
};

}  // namespace pool
