#pragma once
// The login screen: the typed name is stored; the first login grants the
// starting coins and puts cue 1 in use; then the game goes offline to
// "Main" at once, or online through the service. The name field has the
// focus when the screen opens, Enter presses the button last used (Play
// Offline at first), and a name with nothing but blanks is refused.
#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/StaticState.h"

namespace pool {

class InputField;
class Text;

class Login : public Component {
public:
    static constexpr int kFirstLoginCoins = 1200;
    static constexpr const char* kEnterName = "Enter Name";

    Handle<InputField> usernameInput;
    Handle<Text> errorUI;

    // The login buttons: `offline` true plays without the service.
    void LoginToMaster(bool offline);
    // Clears the whole stored profile.
    void DeleteAll();

    void Start() override;

private:
    // The button the player last pressed this run; Enter presses it (Play Offline at first).
    static inline bool lastUsedOffline = true;
    static inline const bool kResetRegistered =
        StaticState::Register([] { lastUsedOffline = true; });
};

}  // namespace pool
