#pragma once
// The stake buttons of "AI Lobby": a stake the balance covers becomes the next
// computer match's stake and "AI" loads; otherwise "Not enough money to play".
#include "engine/Component.h"

namespace pool {

class AILoader : public Component {
public:
    int wage1 = 100;
    int wage2 = 500;
    int wage3 = 1000;
    int wage4 = 5000;
    int wage5 = 20000;
    int wage6 = 50000;

    // Stores "Category" 0: only the lowest stake sets it to 1.
    void Start() override;

    void LoadAIWage1();
    void LoadAIWage2();
    void LoadAIWage3();
    void LoadAIWage4();
    void LoadAIWage5();
    void LoadAIWage6();

private:
    void LoadAIWage(int stake, bool lowestStake);
};

}  // namespace pool
