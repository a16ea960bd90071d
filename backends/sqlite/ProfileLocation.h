#pragma once
// Where the player's profile lives. Two game windows on one machine keep
// separate profiles by naming separate folders.
#include <filesystem>
#include <string>
#include <vector>

namespace pool::sqlite {

inline constexpr const char* kProfileFileName = "profile.sqlite";
inline constexpr const char* kProfileOption = "--profile";
inline constexpr const char* kProfileVariable = "POOL_PROFILE";

// What the profile folder is chosen from; empty strings mean "not given".
struct ProfileSources {
    std::vector<std::string> arguments;  // command line without the program name
    std::string profileVariable;         // POOL_PROFILE
    std::string xdgDataHome;             // XDG_DATA_HOME
    std::string home;                    // HOME
};

// The user's data folder for the game: $XDG_DATA_HOME/eightball-pool, else
// ~/.local/share/eightball-pool (relative XDG paths are ignored, as XDG says).
std::filesystem::path DefaultProfileDirectory(const ProfileSources& sources);
std::filesystem::path DefaultProfileDirectory();

// `--profile DIR` (or `--profile=DIR`; the last one wins), else POOL_PROFILE,
// else the default folder.
std::filesystem::path ProfileDirectoryFrom(const ProfileSources& sources);

// Reads the command line and the environment of this process.
ProfileSources ProfileSourcesOfProcess(int argc, char** argv);
std::filesystem::path ResolveProfileDirectory(int argc, char** argv);

// The profile file inside a profile folder.
std::filesystem::path ProfileFile(const std::filesystem::path& directory);

}  // namespace pool::sqlite
