#pragma once
// Runs the game binary with arguments and collects its exit code and output.
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace pool::apptest {

struct GameRun {
    int exitCode = -1;
    std::string output;  // stdout and stderr together
};

inline std::string Quote(const std::string& s) {
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// `environment`: shell assignments put before the command ("NAME=value ...").
inline GameRun RunGame(const std::string& arguments, const std::string& environment = "") {
    GameRun run;
    std::string command = environment + " " + Quote(POOL_GAME_BINARY) + " " + arguments + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) run.output.append(buffer, n);
    int status = pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// A fresh folder under the test output folder.
inline std::filesystem::path FreshFolder(const std::string& name) {
    std::filesystem::path dir = std::filesystem::path(POOL_TEST_OUTPUT_DIR) / name;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

inline std::filesystem::path WriteFile(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path) << text;
    return path;
}

}  // namespace pool::apptest
