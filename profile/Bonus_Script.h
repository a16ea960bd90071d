#pragma once
// The bonus reel: one column of symbol cells. Pulling the lever (once per
// visit) scrolls the symbols one cell up every `tempSpeed` seconds for 3 to 5
// seconds; then the symbol on the win line (the fourth cell) pays the value
// its picture is named by, the wheel's day is stored, and the screen returns
// to "Main" 2 seconds later.
#include <vector>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/ui/Sprite.h"

namespace pool {

class Image;

class Bonus_Script : public Component {
public:
    static constexpr int kWinLineCell = 3;

    std::vector<Sprite> AllSprites;        // symbols in starting order, named by their value
    std::vector<Handle<Image>> AllImages;  // visible cells, top to bottom
    int count = 0;                         // running index that refills the last cell
    int EarnCoins = 0;                     // payout of the last spin
    float speed = 0.1f;                    // seconds between two reel steps
    float tempSpeed = 0.1f;                // the step interval in use
    float stopTime = 0;                    // seconds the current spin lasts
    bool check = false;                    // a reel step is pending
    bool isStart = false;                  // the reel is spinning
    Handle<Image> HandleSpin;              // the lever (an Image on a Button)
    std::vector<Sprite> handles;           // lever at rest (0) and pulled (1)
    bool check2 = false;                   // the stop timer is pending

    // The lever's press: starts the one spin of this visit.
    void StartSpin();
    // One reel step after `tempSpeed` seconds.
    void UpdateImages();
    // The end of the spin after `stopTime` seconds.
    void delay();
    // The payout after 0.3 seconds.
    void GiveReward();
    // Loads "Main" after 2 seconds.
    void LoadLobbyLevelInSeconds();

    // The picture a cell shows now (what the player sees).
    const Sprite& CellSprite(int cell) const;

    void Start() override;
    void Update() override;

private:
    void Show(int cell, const Sprite& sprite);
    std::vector<Sprite> shown_;  // the picture of each cell, as set on its Image
};

}  // namespace pool
