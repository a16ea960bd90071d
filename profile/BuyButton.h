#pragma once
// One cue of the cue shop on a button: the face (the Image on this object) and
// the label (the Text among its children) follow the cue's stored state every
// frame; a press buys the cue or puts it in use, decided by the label's text.
#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/ui/Sprite.h"

namespace pool {

class Text;

class BuyButton : public Component {
public:
    Sprite green;              // face for "Buy"
    Sprite aqua;               // face for "Choose"
    Sprite blue;               // face for "In Use"
    Handle<Text> cuePriceUI;   // the price, in decimal digits
    int cueId = 0;             // 1, 2 or 3

    // Face and label from the stored state: 1 "Buy", 2 "Choose", 3 "In Use";
    // any other state (or cue number) leaves them as they are.
    void SyncState();
    // "Buy": pays the price when the balance covers it and marks the cue owned.
    // "Choose": puts the cue in use and demotes the one that was. Else nothing.
    void OnButtonPressed();

    void Update() override;

private:
    Text* Label() const;
};

}  // namespace pool
