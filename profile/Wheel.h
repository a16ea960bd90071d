#pragma once
// The wheel of fortune: the disc starts at a random angle and turns by itself,
// `rotationSpeed` degrees a frame, slowing by `rotationDecreasePerSecond` each
// second; when it stops it pays the value of the sector the pointer last
// entered, stores the day, and returns to "Main" 4 seconds later.
#include "engine/Component.h"
#include "engine/Handle.h"

namespace pool {

class GameObject;
class Text;

class Wheel : public Component {
public:
    Handle<GameObject> wheel;              // the disc, turned about its own z axis
    Handle<GameObject> rewardGO;           // panel shown with the result
    Handle<Text> rewardText;               // the result message
    float rotationSpeed = 1;               // degrees per frame
    float rotationDecreasePerSecond = 0.05f;  // degrees per frame, lost each second
    int reward = 0;                        // value of the sector last touched by the pointer
    bool gaveReward = false;               // the payout has started

    // Sets the disc to (0, 0, r) degrees, r uniform in [0, 360].
    void RandomInitialRotation();
    // Pays `reward`, shows the message, stores the day; hides it after 2 s.
    void GiveReward();
    // Loads "Main" after 2 s.
    void LoadLobbyLevelInSeconds();

    void Start() override;
    void Update() override;
};

}  // namespace pool
