#pragma once
// Frame-rate label: once a second the label on this object shows the frames counted, as "N fps".
#include "engine/Component.h"

namespace pool {

class FpsCounter : public Component {
public:
    int fps = 0;
    float time = 0.0f;  // seconds

    void Update() override;
};

}  // namespace pool
