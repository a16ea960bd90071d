#pragma once
// The generic target of menu buttons: loads a scene by name.
#include <string_view>

#include "engine/Component.h"

namespace pool {

class LevelManager : public Component {
public:
    // Loads the named scene at the end of this frame.
    void LoadLevel(std::string_view levelName);
};

}  // namespace pool
