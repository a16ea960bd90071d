#pragma once
// The reward-coins challenge: pocket the black ball without the cue ball
// before the turn ends. Decided once, at the first report that the seat lost
// the turn; a pass pays 1000 coins.
#include <string_view>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Handle.h"
#include "engine/StaticState.h"

namespace pool {

class Bank;

class RewardManager : public Component {
public:
    static inline Handle<RewardManager> instance;
    Handle<Bank> bank;
    Handle<GameObject> StartingPanel;
    Handle<GameObject> ChallengeFailedPanel;
    Handle<GameObject> ChallengePassedPanel;
    bool WhiteBallPoted = false;
    bool BlackBallPoted = false;
    bool ChallengeEnded = false;

    static constexpr int kReward = 1000;           // coins for a pass
    static constexpr float kIntroDuration = 3.0f;  // seconds the intro panel stays

    void Awake() override;
    void Start() override;

    // A ball object's name as it enters a pocket ("Black Ball", "White Ball" matter).
    void BallPoted(std::string_view x);
    // The seat lost the turn; only the first call decides.
    void TurnEnded();
    void BackToMainMenu();

private:
    static inline const bool kResetRegistered = StaticState::Register([] { instance.Reset(); });
};

}  // namespace pool
