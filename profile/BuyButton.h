#pragma once
// One cue of the cue shop on a button: the face (the Image on this object) and
// the label (the Text among its children) follow the cue's stored state every
// frame; a press buys the cue or puts it in use, decided by the label's text.
// Buying spends coins, so a press on "Buy" first asks "Buy <cue> for <price>
// coins?" in the confirmation panel and buys only on ConfirmPurchase. A cue
// the player holds shows "Owned" where its price was.
#include <string>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/ui/Sprite.h"

namespace pool {

class GameObject;
class Text;

class BuyButton : public Component {
public:
    static constexpr const char* kOwned = "Owned";

    Sprite green;                     // face for "Buy"
    Sprite aqua;                      // face for "Choose"
    Sprite blue;                      // face for "In Use"
    Handle<Text> cuePriceUI;          // the price, in decimal digits
    int cueId = 0;                    // 1, 2 or 3
    std::string cueName;              // the name the confirmation question uses
    Handle<GameObject> confirmPanel;  // the question with its Yes and No buttons (may be shared)
    Handle<Text> confirmText;         // the question's text

    // Face and label from the stored state: 1 "Buy", 2 "Choose", 3 "In Use";
    // any other state (or cue number) leaves them as they are.
    void SyncState();
    // "Buy": pays the price when the balance covers it and marks the cue owned.
    // "Choose": puts the cue in use and demotes the one that was. Else nothing.
    void OnButtonPressed();
    // The confirmation's Yes: buys the cue this button asked about, if the
    // balance still covers it; any button that did not ask does nothing.
    void ConfirmPurchase();
    // The confirmation's No: nothing is bought.
    void CancelPurchase();
    bool PurchasePending() const { return purchasePending; }

    void Update() override;

private:
    Text* Label() const;
    bool ReadPrice(int& price) const;
    void ClosePanel();

    bool purchasePending = false;
};

}  // namespace pool
