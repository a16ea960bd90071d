#pragma once
// The main menu: asks for an interstitial on every entry and shows the
// service's player name, sanitised, set on the frames it changes.
#include <cstddef>
#include <string>

#include "engine/Component.h"
#include "engine/Handle.h"

namespace pool {

class Text;

class MainMenuManager : public Component {
public:
    Handle<Text> playerNameUI;

    void Start() override;
    void Update() override;

    // Characters of a name the label is given at most; the label fits what it gets.
    static constexpr size_t kMaxShownCharacters = 64;

private:
    std::string shownName_;
    bool hasShownName_ = false;
};

}  // namespace pool
