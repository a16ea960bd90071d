/*
 * Chooses the profile folder in two steps: ProfileSourcesOfProcess gathers the command line and
 * environment into plain strings, and ProfileDirectoryFrom picks from them without touching the
 * process. The choice can so be made from any made-up sources. Nothing here creates a folder.
 */
#include "backends/sqlite/ProfileLocation.h"

#include <cstdlib>
#include <string_view>

#include "common/Log.h"

namespace pool::sqlite {
namespace {

constexpr const char* kGameFolder = "eightball-pool";

std::string Variable(const char* name) {
    // getenv gives null for an unset variable, which a std::string cannot be built from. Unset and
    // empty variables look the same from here on.
    const char* value = std::getenv(name);
    return value ? value : "";
}

}  // namespace

std::filesystem::path DefaultProfileDirectory(const ProfileSources& sources) {
    if (!sources.xdgDataHome.empty() && std::filesystem::path(sources.xdgDataHome).is_absolute()) {
        return std::filesystem::path(sources.xdgDataHome) / kGameFolder;
    }
    if (!sources.home.empty())
        return std::filesystem::path(sources.home) / ".local" / "share" / kGameFolder;
    Log("settings: neither XDG_DATA_HOME nor HOME is set; keeping the profile in the working "
        "folder");
    return std::filesystem::path(kGameFolder);
}

std::filesystem::path DefaultProfileDirectory() {
    // With argc 0 the argument loop never runs, so the null argv is not read.
    return DefaultProfileDirectory(ProfileSourcesOfProcess(0, nullptr));
}

std::filesystem::path ProfileDirectoryFrom(const ProfileSources& sources) {
    const std::string_view option = kProfileOption;
    std::string chosen;
    for (size_t i = 0; i < sources.arguments.size(); ++i) {
        std::string_view argument = sources.arguments[i];
        if (argument == option) {
            // An empty next argument counts as a missing folder. A folder that is taken is also
            // stepped over, so it is not examined as an option itself.
            if (i + 1 < sources.arguments.size() && !sources.arguments[i + 1].empty()) {
                chosen = sources.arguments[++i];
            } else {
                LogError("settings: --profile needs a folder; ignoring it");
            }
        } else if (argument.size() > option.size() && argument.starts_with(option) &&
                   argument[option.size()] == '=') {
            // The '=' test keeps a longer option such as --profiles from matching. For
            // --profile=/tmp/a the option is 9 characters, so the folder starts at 10. A bare
            // --profile= clears an earlier choice, and the next source decides.
            chosen = std::string(argument.substr(option.size() + 1));
        }
    }
    if (!chosen.empty()) return chosen;
    if (!sources.profileVariable.empty()) return sources.profileVariable;
    return DefaultProfileDirectory(sources);
}

ProfileSources ProfileSourcesOfProcess(int argc, char** argv) {
    ProfileSources sources;
    for (int i = 1; i < argc; ++i) sources.arguments.emplace_back(argv[i]);
    sources.profileVariable = Variable(kProfileVariable);
    sources.xdgDataHome = Variable("XDG_DATA_HOME");
    sources.home = Variable("HOME");
    return sources;
}

std::filesystem::path ResolveProfileDirectory(int argc, char** argv) {
    return ProfileDirectoryFrom(ProfileSourcesOfProcess(argc, argv));
}

std::filesystem::path ProfileFile(const std::filesystem::path& directory) {
    return directory / kProfileFileName;
}

}  // namespace pool::sqlite
