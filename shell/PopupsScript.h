#pragma once
// Opens and closes the options popup: the object "Options" under "Canvas Global".
#include "engine/Component.h"

namespace pool {

class PopupsScript : public Component {
public:
    void SettingsOn();
    void SettingsOff();

private:
    void SetOptionsShown(bool shown);
};

}  // namespace pool
