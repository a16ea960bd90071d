#pragma once
// The label on this object shows the stored player name, sanitised; it is
// set on the frames the name changes.
#include <cstddef>
#include <string>

#include "engine/Component.h"

namespace pool {

class PlayerName : public Component {
public:
    void Update() override;

    static constexpr size_t kMaxShownCharacters = 64;

private:
    std::string shownName_;
    bool hasShownName_ = false;
};

}  // namespace pool
