/*
 * Checks how the profile folder is chosen from the command line, an environment variable, the XDG
 * data folder and the home folder, in that order of precedence. Each case fills a ProfileSources
 * in that order and names the folder expected. A folder from the option or the variable is used as
 * it stands, while the XDG and home folders get the game's own subfolder.
 */
#include <gtest/gtest.h>

#include "backends/sqlite/ProfileLocation.h"

namespace pool::sqlite {
namespace {

struct LocationCase {
    const char* name;
    ProfileSources sources;
    std::filesystem::path expected;
};
// GoogleTest finds this by its name and argument type and prints the case name instead of raw
// bytes.
void PrintTo(const LocationCase& location, std::ostream* out) { *out << location.name; }

class ProfileLocationTest : public testing::TestWithParam<LocationCase> {};

TEST_P(ProfileLocationTest, ChoosesTheFolderByPrecedence) {
    EXPECT_EQ(ProfileDirectoryFrom(GetParam().sources), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Sources, ProfileLocationTest,
    testing::Values(
        LocationCase{"HomeDefault", {{}, "", "", "/home/ann"}, "/home/ann/.local/share/eightball-pool"},
        LocationCase{"XdgDataHome", {{}, "", "/data", "/home/ann"}, "/data/eightball-pool"},
        LocationCase{"RelativeXdgIgnored", {{}, "", "data", "/home/ann"}, "/home/ann/.local/share/eightball-pool"},
        LocationCase{"Variable", {{}, "/tmp/second", "/data", "/home/ann"}, "/tmp/second"},
        LocationCase{"OptionBeatsVariable", {{"--profile", "/tmp/third"}, "/tmp/second", "", "/home/ann"}, "/tmp/third"},
        LocationCase{"OptionWithEquals", {{"--windowed", "--profile=/tmp/p2"}, "", "", "/home/ann"}, "/tmp/p2"},
        LocationCase{"LastOptionWins", {{"--profile", "/a", "--profile", "/b"}, "", "", "/home/ann"}, "/b"},
        LocationCase{"OptionWithoutFolderIgnored", {{"--profile"}, "/tmp/second", "", "/home/ann"}, "/tmp/second"}),
    [](const testing::TestParamInfo<LocationCase>& info) { return std::string(info.param.name); });

TEST(ProfileFileTest, LivesInsideTheProfileFolder) {
    EXPECT_EQ(ProfileFile("/tmp/p1"), std::filesystem::path("/tmp/p1/profile.sqlite"));
}

}  // namespace
}  // namespace pool::sqlite
