#include "online/Login.h"

#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "online/NetworkManager.h"
#include "profile/SavedData.h"
#include "tests/online/FakeMultiplayer.h"
#include "tests/online/ScreenRig.h"

namespace pool::test {
namespace {

void Type(ScreenRig& r, const std::string& name) {
    r.Find("Username Input")->GetComponent<InputField>()->SetText(name);
}

TEST(Login, EmptyNameIsRefusedAndNothingIsStored) {
    ScreenRig r;
    r.Load("Login");
    r.Click("Offline Button");
    EXPECT_EQ(r.Label("Error Text")->text, "Enter Name");
    EXPECT_EQ(r.SceneName(), "Login");
    EXPECT_FALSE(r.settings().HasKey("USERNAME"));
    EXPECT_EQ(SavedData::GetCoins(), 0);
}

TEST(Login, FirstLoginGrantsStartingCoinsAndCueOneOnceAndAgainAfterTheStoreIsCleared) {
    ScreenRig r;
    r.Load("Login");
    Type(r, "Ann");
    r.Click("Offline Button");
    EXPECT_EQ(r.SceneName(), "Main");
    EXPECT_EQ(SavedData::GetCoins(), 1200);
    EXPECT_EQ(SavedData::GetCue_1_Status(), 3);
    EXPECT_EQ(SavedData::GetFirstLogin(), 1);

    r.Load("Login");
    EXPECT_EQ(r.Find("Username Input")->GetComponent<InputField>()->text(), "Ann");
    Type(r, "Bea");
    r.Click("Offline Button");
    EXPECT_EQ(SavedData::GetUsername(), "Bea");
    EXPECT_EQ(SavedData::GetCoins(), 1200);

    r.Load("Login");
    r.Click("Reset Button");
    r.Click("Confirm Reset Button");
    EXPECT_FALSE(r.settings().HasKey("COINS"));
    Type(r, "Cy");
    r.Click("Offline Button");
    EXPECT_EQ(SavedData::GetCoins(), 1200);
}

TEST(Login, AFirstLoginThatCannotBeSavedGrantsNothing) {
    ScreenRig r;
    r.rig.settings().RefuseWrites("the profile folder is read-only");
    r.Load("Login");
    Type(r, "Ann");
    r.Click("Offline Button");
    EXPECT_EQ(r.SceneName(), "Main");
    EXPECT_EQ(SavedData::GetCoins(), 0);
    EXPECT_EQ(SavedData::GetFirstLogin(), 0);
    EXPECT_EQ(SavedData::GetCue_1_Status(), 0);
}

TEST(Login, ANameOfBlanksIsRefusedLikeAnEmptyOne) {
    for (std::string name : {std::string("   "), std::string("\t \n"), std::string(" \x7f ")}) {
        ScreenRig r;
        r.Load("Login");
        Type(r, name);
        r.Click("Offline Button");
        EXPECT_EQ(r.Label("Error Text")->text, "Enter Name");
        EXPECT_EQ(r.SceneName(), "Login");
        EXPECT_FALSE(r.settings().HasKey("USERNAME"));
        EXPECT_EQ(SavedData::GetCoins(), 0);
    }
}

TEST(Login, TheFieldHasTheFocusTheWarningGoesOnceValidAndEnterPressesTheLastButton) {
    FakeMultiplayer client;
    ScreenRig r(&client);
    r.Load("Login");
    // Typing works at once, with the cursor after the text.
    r.rig.input().Type("Ёлка");
    r.rig.RunFrames(1);
    InputField* field = r.Find("Username Input")->GetComponent<InputField>();
    EXPECT_TRUE(field->isFocused());
    EXPECT_EQ(field->text(), "Ёлка");
    EXPECT_EQ(r.Label("Text")->text, "Ёлка|");
    field->SetText("");
    r.Click("Online Button");
    EXPECT_EQ(r.Label("Error Text")->text, "Enter Name");
    EXPECT_TRUE(field->isFocused());
    r.rig.input().Type("  ");
    r.rig.RunFrames(1);
    EXPECT_EQ(r.Label("Error Text")->text, "Enter Name");
    r.rig.input().Type("Ann");
    r.rig.RunFrames(1);
    EXPECT_EQ(r.Label("Error Text")->text, "");
    // Enter presses Play Online, the button last used.
    r.rig.input().Enter();
    r.rig.RunFrames(1);
    EXPECT_EQ(client.connectCalls, 1);
    EXPECT_EQ(SavedData::GetUsername(), "  Ann");
}

TEST(Login, EnterWithNoButtonUsedYetPlaysOffline) {
    ScreenRig r;
    r.Load("Login");
    r.rig.input().Type("Ann");
    r.rig.input().Enter();
    r.rig.RunFrames(2);
    EXPECT_EQ(r.SceneName(), "Main");
    EXPECT_EQ(SavedData::GetUsername(), "Ann");
}

TEST(Login, NameOfAnyLengthOrCharactersIsStoredAsTyped) {
    for (std::string name : {std::string(5000, 'W'), std::string("Zoë 'O\"; DROP--"), std::string("a\x1b[2J\xff")}) {
        ScreenRig r;
        r.Load("Login");
        Type(r, name);
        r.Click("Offline Button");
        EXPECT_EQ(SavedData::GetUsername(), name);
        EXPECT_EQ(r.SceneName(), "Main");
    }
}

TEST(Login, OnlineLoginConnectsUnderTheStoredNameAndMovesOnWhenTheMasterAnswers) {
    FakeMultiplayer client;
    client.offline = true;
    ScreenRig r(&client);
    r.Load("Login");
    Type(r, "Dee");
    r.Click("Online Button");
    EXPECT_FALSE(client.offline);
    EXPECT_EQ(client.connectCalls, 1);
    EXPECT_EQ(client.connectVersion, "1.0");
    EXPECT_EQ(client.playerName, "Dee");
    EXPECT_EQ(r.SceneName(), "Login");
    client.RaiseConnected();
    r.rig.RunFrames(2);
    EXPECT_EQ(r.SceneName(), "Main");
}

TEST(Login, OfflineLoginGreysOnlinePlayAndALaterOnlineLoginEnablesItAgain) {
    FakeMultiplayer client;
    ScreenRig r(&client);
    r.Load("Login");
    Type(r, "Eve");
    r.Click("Offline Button");
    ASSERT_EQ(r.SceneName(), "Main");
    EXPECT_FALSE(r.Find("Play Online Button")->GetComponent<Button>()->interactable());
    EXPECT_TRUE(r.Find("Play Computer Button")->GetComponent<Button>()->interactable());
    // The greyed button says how to go online, and the way is one press away.
    ASSERT_TRUE(r.Find("Offline Hint")->ActiveInHierarchy());
    EXPECT_EQ(r.Label("Offline Hint Text")->text,
              "You are offline. To play online, log in again:");
    r.Click("Back To Login Button");
    ASSERT_EQ(r.SceneName(), "Login");

    r.Click("Online Button");
    client.RaiseConnected();
    r.rig.RunFrames(2);
    ASSERT_EQ(r.SceneName(), "Main");
    EXPECT_TRUE(r.Find("Play Online Button")->GetComponent<Button>()->interactable());
    EXPECT_FALSE(r.Find("Offline Hint")->ActiveInHierarchy());
}

TEST(Login, AnOnlineLoginThatCannotReachTheServerSaysWhyAndKeepsTheName) {
    FakeMultiplayer client;
    ScreenRig r(&client);
    r.Load("Login");
    Type(r, "Ёлка O'Brien");
    r.Click("Online Button");
    client.RaiseDisconnected();
    r.rig.RunFrames(2);
    ASSERT_EQ(r.SceneName(), "Login");
    EXPECT_EQ(r.Label("Error Text")->text, "Could not reach the game server (the connection failed or was lost).");
    EXPECT_EQ(r.Find("Username Input")->GetComponent<InputField>()->text(), "Ёлка O'Brien");
    // Shown once: the next visit of the screen starts clean.
    r.Load("Login");
    EXPECT_EQ(r.Label("Error Text")->text, "");
}

}  // namespace
}  // namespace pool::test
