#pragma once
// The main menu: asks for an interstitial on every entry and shows the
// service's player name every frame.
#include "engine/Component.h"
#include "engine/Handle.h"

namespace pool {

class Text;

class MainMenuManager : public Component {
public:
    Handle<Text> playerNameUI;

    void Start() override;
    void Update() override;
};

}  // namespace pool
