#pragma once
// The quit button: leaves the application.
#include "engine/Component.h"

namespace pool {

class Quit : public Component {
public:
    void ExitButton();
};

}  // namespace pool
