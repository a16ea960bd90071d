#pragma once
// The HUD record of one seat: name, avatar and a turn marker shown while the
// seat holds the turn. In the reward-coins challenge it reports every frame
// on which its seat lacks the turn.
#include <vector>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace pool {

class LaunchButtonAI;
class PlayerAI;

class PlayerPropertiesAI : public Component {
public:
    int id = 1;
    Handle<Text> usernameUI;
    Handle<Image> timer;  // the turn marker
    Handle<Image> avatar;
    float initialTime = 30.0f;  // seconds
    float time = 30.0f;         // seconds
    Handle<LaunchButtonAI> launchbutton;
    std::vector<Handle<PlayerAI>> seats;  // found once at start
    bool rewardScene = false;            // the reward-coins challenge, found once at start

    void Start() override;
    void Update() override;

    void SetAvatar(int avatarIndex);
    void SetName(const std::string& username);
    void ResetTimer();
    // Fill = time / initialTime; the marker is hidden at exactly full.
    void SetTimer_RPC(float time);
};

}  // namespace pool
