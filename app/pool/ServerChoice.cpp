#include "app/pool/ServerChoice.h"

#include <cstdlib>
#include <string_view>

namespace pool::app {

bool ServerConfigured(int argc, const char* const* argv) {
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (arg == "--server" || arg.starts_with("--server=")) return true;
    }
    const char* variable = std::getenv("POOL_SERVER");
    return variable != nullptr && *variable != '\0';
}

net::ClientSettings ChooseServer(int argc, const char* const* argv) {
    // The hook for a local server: when !ServerConfigured(argc, argv), start one and return its address.
    return net::ClientSettingsFrom(argc, argv);
}

}  // namespace pool::app
