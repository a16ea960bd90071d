/*
 * Starts the real game binary as a child process and judges it only from outside, by its exit code
 * and its combined stdout and stderr. A test takes an emptied folder for its profile, writes a
 * small script where it needs one, joins the arguments into one shell command and hands that to
 * RunGame. The expected codes are 0 for a pass, 1 for a script that fails or is cut short, 2 for
 * input the game refuses and 3 for a window that cannot open.
 */
#include <gtest/gtest.h>

#include "backends/sqlite/ProfileLocation.h"
#include "backends/sqlite/SqliteSettingsStore.h"
#include "tests/app/GameRun.h"

namespace pool::apptest {
namespace {

// Goes first in a command line, so whatever is appended has to begin with a space.
const char* kHeadless = "--headless --fixed-dt --fast --seed 7 --day 3";

TEST(GameBinary, HeadlessScriptPlaysTheStakeScreenIntoAMatch) {
    std::filesystem::path dir = FreshFolder("headless-run");
    {
        // The inner scope destroys the store before the game process opens the same profile.
        sqlite::SqliteSettingsStore profile(sqlite::ProfileFile(dir / "profile"));
        // 500 lies between the two stakes the script clicks: 1000 must be refused with the error
        // text and 100 must lead into the match.
        profile.SetInt("COINS", 500);
    }
    std::filesystem::path script = WriteFile(dir / "stake.script",
                                             "# a player with 500 coins picks a stake\n"
                                             "expect scene \"AI Lobby\"\n"
                                             "expect text \"Coins Text\" \"500\"\n"
                                             "click \"Play 1000\"\n"
                                             "expect text tag ErrorUI \"Not enough money to play\"\n"
                                             "click \"Play 100\"\n"
                                             "wait until scene AI timeout 5\n"
                                             "expect setting Category 1\n");
    GameRun run = RunGame(std::string(kHeadless) + " --scene 'AI Lobby' --profile " + Quote((dir / "profile").string()) +
                          " --script " + Quote(script.string()));
    // The output is streamed into the checks because the child's own words are the only clue to
    // why a run failed.
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("script passed"), std::string::npos) << run.output;
}

TEST(GameBinary, ExampleScriptOfTheDocsPassesOnAFreshProfile) {
    std::filesystem::path dir = FreshFolder("example-run");
    // FreshFolder creates only the outer folder, so the game starts with a profile path that does
    // not exist yet.
    GameRun run = RunGame(std::string(kHeadless) + " --scene 'AI Lobby' --profile " + Quote((dir / "profile").string()) +
                          " --script " + Quote(std::string(POOL_SOURCE_DIR) + "/driver/examples/stake-screen.script"));
    EXPECT_EQ(run.exitCode, 0) << run.output;
}

TEST(GameBinary, BadInputStopsWithTheReasonAndANonZeroExit) {
    std::filesystem::path dir = FreshFolder("bad-input");
    std::string profile = " --profile " + Quote((dir / "profile").string());
    struct Case {
        const char* name;
        std::string script;     // empty: no script
        std::string arguments;  // after the common ones
        // 2 when the script or an option is refused, 1 when a valid script fails while running.
        int exitCode;
        const char* message;
    } cases[] = {
        {"unknown action", "expect scene \"AI Lobby\"\nsmash the table\n", "", 2,
         "unknown.script:2: unknown action \"smash\""},
        {"malformed line", "wait 3\n", "", 2, "malformed.script:1: a wait is"},
        {"failed expectation", "expect scene \"AI Lobby\"\nexpect text \"Coins Text\" \"900\"\n", "", 1,
         "failed.script:2: expect text \"Coins Text\" \"900\"\n  expected: label of \"Coins Text\" reading \"900\"\n  found:    \"0\""},
        {"missing object", "click \"Play 7\"\n", "", 1,
         "no UI element or object named or labelled \"Play 7\" in scene \"AI Lobby\""},
        {"frame limit before the end", "wait 5 seconds\n", " --frames 10", 1, "before the script ended, at"},
        {"unknown scene", "", " --scene Nowhere", 2, "unknown scene \"Nowhere\""},
        {"unknown option", "", " --turbo", 2, "unknown option \"--turbo\""},
        {"screenshot without a window", "", " --screenshot x.png", 2, "--screenshot needs the window"},
    };
    // The cases share one profile, and the failed expectation relies on it still holding 0 coins,
    // so a case that earns or spends coins must not run before it.
    for (const Case& c : cases) {
        // The common part already names a scene, so the "unknown scene" case passes --scene twice
        // and expects the complaint to be about the second.
        std::string arguments = std::string(kHeadless) + profile + " --scene 'AI Lobby'" + c.arguments;
        if (!c.script.empty()) {
            // The first word of the case name becomes the file name, "malformed line" giving
            // malformed.script. The expected messages quote that name, so renaming a case means
            // changing its message, and two scripted cases should not share a first word.
            std::string file = std::string(c.name).substr(0, std::string(c.name).find(' ')) + ".script";
            arguments += " --script " + Quote(WriteFile(dir / file, c.script).string());
        }
        GameRun run = RunGame(arguments);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.name << "\n" << run.output;
        EXPECT_NE(run.output.find(c.message), std::string::npos) << c.name << "\n" << run.output;
    }
}

TEST(GameBinary, GameClosesWhenItsScreenQuits) {
    std::filesystem::path dir = FreshFolder("quit");
    std::string arguments = std::string(kHeadless) + " --scene Main --profile " + Quote((dir / "profile").string());
    // A quit on the script's last line counts as a pass, as nothing is left to run.
    GameRun last = RunGame(arguments + " --script " + Quote(WriteFile(dir / "quit.script", "click Quit\n").string()));
    EXPECT_EQ(last.exitCode, 0) << last.output;
    EXPECT_NE(last.output.find("script passed"), std::string::npos) << last.output;
    // Lines left after the quit never run: the run fails naming the first of them.
    GameRun early = RunGame(arguments + " --script " +
                            Quote(WriteFile(dir / "early.script", "click Quit\nwait 1 seconds\n").string()));
    EXPECT_EQ(early.exitCode, 1) << early.output;
    EXPECT_NE(early.output.find("the game closed before the script ended, at "), std::string::npos) << early.output;
    EXPECT_NE(early.output.find("early.script:2"), std::string::npos) << early.output;
}

TEST(GameBinary, WindowThatCannotOpenExitsWithAClearMessageWhileHeadlessStillRuns) {
    std::filesystem::path dir = FreshFolder("no-window");
    std::string profile = " --profile " + Quote((dir / "profile").string());
    // The assignment stands before the command in the shell line, so it reaches this child only.
    // SDL knows no video driver of that name and therefore cannot open a window.
    GameRun window = RunGame("--frames 3" + profile + " --scene 'AI Lobby'", "SDL_VIDEODRIVER=none-such");
    EXPECT_EQ(window.exitCode, 3) << window.output;
    EXPECT_NE(window.output.find("the game window cannot open"), std::string::npos) << window.output;
    // The message has to point the user to the option that works without a display.
    EXPECT_NE(window.output.find("--headless"), std::string::npos) << window.output;

    // Keeps the same unusable driver, which shows that a headless run does not depend on it.
    GameRun headless = RunGame("--headless --fast --frames 3" + profile + " --scene 'AI Lobby'", "SDL_VIDEODRIVER=none-such");
    EXPECT_EQ(headless.exitCode, 0) << headless.output;
}

TEST(GameBinary, PrintsTheStartUpTimeToTheFirstFrame) {
    std::filesystem::path dir = FreshFolder("startup");
    GameRun run = RunGame("--headless --fast --frames 1 --print-startup --profile " + Quote((dir / "profile").string()));
    EXPECT_EQ(run.exitCode, 0) << run.output;
    size_t at = run.output.find("startup: ");
    // Must stop the test here: with npos the offset below would wrap round to 8 and a number would
    // be read from unrelated text.
    ASSERT_NE(at, std::string::npos) << run.output;
    // 9 is the length of "startup: ". std::stod stops at the first character that is not part of
    // the number, so a unit after it does no harm.
    double ms = std::stod(run.output.substr(at + 9));
    // Only the sign is checked. The time itself depends on the machine, so it is printed and not
    // limited.
    EXPECT_GT(ms, 0.0);
    std::printf("headless start-up to the first frame: %.1f ms\n", ms);
}

}  // namespace
}  // namespace pool::apptest
