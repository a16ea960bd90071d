#pragma once
// Quick chat of the online match: each player opens their own menu of seven
// fixed messages; the chosen text shows in that player's speech bubble on
// both devices for 3 seconds. Its object carries the network view of
// "WriteMessage_RPC".
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Handle.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"

namespace pool {

class NetworkView;

class Chat : public Component {
public:
    // After the match controller, which creates and numbers the local player at its start.
    static constexpr int kUpdateOrder = 20;

    Handle<Button> chatButton1;
    Handle<Button> chatButton2;
    Handle<GameObject> chatMenu1;
    Handle<GameObject> chatMenu2;
    Handle<Image> chatDisplay1;  // speech bubble with one text label among its children
    Handle<Image> chatDisplay2;
    std::vector<std::string> message = {"Hello!", "Good Luck", "Nice Shot", "Well Played",
                                        "Nice Try", "Hehe", "Thanks"};

    static constexpr float kBubbleDuration = 3.0f;  // seconds

    void Awake() override;
    void Start() override;
    void Update() override;

    void EnableMenu1();
    void EnableMenu2();
    void DisableMenu1();
    void DisableMenu2();
    void EnablePlayer1Chat();
    void EnablePlayer2Chat();
    void WriteMessage1(int32_t player) { WriteMessage(player, 1); }
    void WriteMessage2(int32_t player) { WriteMessage(player, 2); }
    void WriteMessage3(int32_t player) { WriteMessage(player, 3); }
    void WriteMessage4(int32_t player) { WriteMessage(player, 4); }
    void WriteMessage5(int32_t player) { WriteMessage(player, 5); }
    void WriteMessage6(int32_t player) { WriteMessage(player, 6); }
    void WriteMessage7(int32_t player) { WriteMessage(player, 7); }
    // Sends message number msgNum (1 to 7) from seat `player` to every peer, buffered.
    void WriteMessage(int32_t player, int32_t msgNum);
    void WriteMessage_RPC(int32_t player, const std::string& msg);
    void DeleteMessageAfterSeconds(int32_t player);

private:
    // Shows the chat button of the seat this peer plays; false while it has no player yet.
    bool ShowOwnButton();

    Handle<NetworkView> view;
    bool buttonShown = false;
};

}  // namespace pool
