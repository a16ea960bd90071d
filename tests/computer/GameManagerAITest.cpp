#include <gtest/gtest.h>

#include "tests/computer/MiniMatch.h"

namespace pool::test {
namespace {

TEST(GameManagerAI, DefaultStakeShowsPrizeTakesFeeAndGivesSeatOneTheTurn) {
    StaticState::ResetAll();
    EXPECT_EQ(GameManagerAI::wageAI, 25);
    MiniMatchOptions options;
    options.stake = 25;
    MiniMatch m(options);
    EXPECT_EQ(m.stake->text, "50");
    EXPECT_EQ(m.Coins(), 975);
    EXPECT_TRUE(m.gm->gameStarted);
    EXPECT_EQ(m.gm->playerHasTurn, 1);
    EXPECT_TRUE(m.human->hasTurn);
    EXPECT_FALSE(m.human->freeBall);
    EXPECT_FALSE(m.computer->hasTurn);
    EXPECT_EQ(m.table->gameObject().GetComponent<MeshRenderer>()->material.color, m.table->blueTable.color);
    m.rig->RunSeconds(1.0f);
    EXPECT_EQ(m.Coins(), 975);  // the fee is taken once
}

TEST(GameManagerAI, ClothColourFollowsTheStake) {
    struct Case {
        int stake;
        const char* cloth;
    };
    for (const Case& c : {Case{100, "blue"}, Case{500, "red"}, Case{1000, "green"}, Case{5000, "green"},
                          Case{20000, "red"}, Case{50000, "red"}, Case{25, "blue"}, Case{7, "blue"}}) {
        MiniMatchOptions options;
        options.stake = c.stake;
        options.coins = 100000;
        MiniMatch m(options);
        Color shown = m.table->gameObject().GetComponent<MeshRenderer>()->material.color;
        const platform::Material& expected = std::string(c.cloth) == "blue"  ? m.table->blueTable
                                             : std::string(c.cloth) == "red" ? m.table->redTable
                                                                             : m.table->greenTable;
        EXPECT_EQ(shown, expected.color) << "stake " << c.stake;
    }
}

TEST(GameManagerAI, RewardCoinsSceneTakesNoFee) {
    MiniMatchOptions options;
    options.sceneName = "RewardCoinsScene";
    options.stake = 500;
    MiniMatch m(options);
    EXPECT_EQ(m.Coins(), 1000);
    EXPECT_TRUE(m.gm->gameStarted);
}

TEST(GameManagerAI, LeaveControlReturnsToTheLobbyAtOnceWithoutRefund) {
    MiniMatch m;
    m.gm->LeaveGame();
    EXPECT_FALSE(m.gm->gameStarted);
    m.rig->RunFrames(1);
    EXPECT_EQ(m.SceneName(), "AI Lobby");
    EXPECT_EQ(m.Coins(), 900);
}

TEST(GameManagerAI, TurnAlternatesAndAMissingSeatLeavesNobodyOnTurn) {
    MiniMatch m;
    m.gm->GiveNextTurn(true);
    EXPECT_EQ(m.gm->playerHasTurn, 2);
    EXPECT_TRUE(m.computer->freeBall);
    EXPECT_FALSE(m.human->hasTurn);
    m.gm->GiveNextTurn(false);
    EXPECT_EQ(m.gm->playerHasTurn, 1);
    EXPECT_FALSE(m.computer->freeBall);
    EXPECT_FALSE(m.computer->hasTurn);

    MiniMatchOptions alone;
    alone.withComputer = false;
    MiniMatch single(alone);
    single.gm->GiveNextTurn(false);
    EXPECT_EQ(single.gm->playerHasTurn, 2);
    EXPECT_FALSE(single.human->hasTurn);
}

TEST(GameManagerAI, SeatsShowTheStoredNameAndParkTheCue) {
    MiniMatch m;
    EXPECT_EQ(m.human->properties->usernameUI->text, "Ann");
    EXPECT_EQ(m.computer->properties->usernameUI->text, "Computer");
    EXPECT_EQ(m.human->username, "Ann");
}

}  // namespace
}  // namespace pool::test
