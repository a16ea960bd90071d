#pragma once
// Older menu buttons that load fixed scene names, and quitting while escape is held.
#include <string_view>

#include "engine/Component.h"

namespace pool {

class ButtonScript : public Component {
public:
    // Each loads its fixed scene; the argument is not used. A name this build
    // does not have is logged and ignored.
    void PlayButton(std::string_view unused);
    void MenuButton(std::string_view unused);
    void CueShop(std::string_view unused);

    void Update() override;

private:
    void LoadIfPresent(std::string_view sceneName);
};

}  // namespace pool
