#include "backends/net/ClientSettings.h"

#include <charconv>
#include <cstdlib>

#include "common/Log.h"

namespace pool::net {

bool ParseServerAddress(std::string_view text, ClientSettings& out) {
    size_t colon = text.rfind(':');
    std::string_view host = colon == std::string_view::npos ? text : text.substr(0, colon);
    if (host.empty()) return false;
    uint16_t port = out.port;
    if (colon != std::string_view::npos) {
        std::string_view digits = text.substr(colon + 1);
        unsigned value = 0;
        auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
        if (ec != std::errc() || end != digits.data() + digits.size() || value == 0 || value > 65535) return false;
        port = static_cast<uint16_t>(value);
    }
    out.host = std::string(host);
    out.port = port;
    return true;
}

ClientSettings ClientSettingsFrom(int argc, const char* const* argv) {
    ClientSettings settings;
    std::string_view chosen;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::string_view(argv[i]) == "--server") chosen = argv[i + 1];
    if (chosen.empty())
        if (const char* env = std::getenv("POOL_SERVER")) chosen = env;
    if (!chosen.empty() && !ParseServerAddress(chosen, settings))
        LogError("net: bad server address \"" + std::string(chosen) + "\", using " + settings.host + ":" +
                 std::to_string(settings.port));
    return settings;
}

}  // namespace pool::net
