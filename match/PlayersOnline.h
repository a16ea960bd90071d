#pragma once
// The match scene's watchdog: 20 seconds after "Game" starts, if the service
// counts exactly one player online and the match has not started, it leaves
// the room (closing it to joiners), shows a notice and switches to a match
// against the computer 5 seconds later.
#include <cstdint>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/ui/Text.h"

namespace pool {

class PlayersOnline : public Component {
public:
    Handle<Text> ui;  // where the notice is written
    int32_t playersOnline = 0;
    float time = 20.0f;  // seconds before the single check
    float currentTime = 0.0f;
    bool waitForPlayers = true;

    static constexpr float kNoticeDuration = 5.0f;  // seconds from the notice to "AI"
    static constexpr const char* kNotice = "No players currently online. Switching to AI game mode...";

    void Update() override;

    void LoadAiScene();

private:
    int32_t CountPlayersOnline();
};

}  // namespace pool
