// The bonus reel as built for the game can stop on every one of its symbols,
// the advertised top prize included, and always pays the symbol under the
// marker. Over many seeds (the odds are in docs/decisions.md).
#include <map>
#include <string>

#include "SceneFixture.h"
#include "profile/Bonus_Script.h"

namespace pool {
namespace {

using BonusReelOddsSceneTest = testing::SceneFixture;

TEST_F(BonusReelOddsSceneTest, EverySymbolCanStopUnderTheMarkerAndThePayoutIsThatSymbol) {
    std::map<std::string, int> stops;
    constexpr int kSeeds = 80;
    for (int seed = 1; seed <= kSeeds; ++seed) {
        store().DeleteAll();
        rig.Seed(static_cast<uint64_t>(seed));
        Load("Bonus");
        Bonus_Script* reel = rig.scene().FindFirst<Bonus_Script>();
        ASSERT_NE(reel, nullptr);
        Click("Lever");
        ASSERT_TRUE(rig.RunUntil([&] { return store().HasKey("LAST_DAY_WHEEL_REWARDED"); }, 6)) << "seed " << seed;
        std::string underMarker = LabelOf("Cell Value 3");
        EXPECT_EQ(underMarker, reel->CellSprite(Bonus_Script::kWinLineCell).name) << "seed " << seed;
        EXPECT_EQ(store().GetInt("COINS"), std::stoi(underMarker)) << "seed " << seed;
        ++stops[underMarker];
    }
    for (const char* symbol : {"100", "250", "500", "1000", "2000", "5000"})
        EXPECT_GT(stops[symbol], 0) << symbol << " never stopped under the marker in " << kSeeds << " spins";
    EXPECT_NE(LabelOf("Top Prize"), "") ;
}

}  // namespace
}  // namespace pool
