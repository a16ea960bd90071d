#pragma once
// Leaves the application on the frame the escape key (the phone's back key) goes down.
#include "engine/Component.h"

namespace pool {

class QuitOnEscapeOrBack : public Component {
public:
    void Update() override;
};

}  // namespace pool
