#pragma once
// The HTTP side of opening a WebSocket (RFC 6455, section 4): the client's
// upgrade request, as bytes read so far, and the server's answer. A browser
// asking for binary frames offers the "binary" subprotocol and gives up
// unless the answer names it; it is named only when offered. No sockets here.
#include <cstddef>
#include <string>
#include <string_view>

namespace pool::server {

// Longest upgrade request taken; a longer one is refused.
inline constexpr size_t kMaxUpgradeRequestBytes = 8192;

struct UpgradeAnswer {
    enum class State {
        incomplete,  // the request's headers have not all arrived: read more
        accepted,    // response is the 101 answer; the connection speaks WebSocket from here
        refused,     // response is the HTTP error to send before closing; error says why
    };
    State state = State::incomplete;
    std::string response;
    // Bytes of the input that were the request; what follows are the client's first frames.
    size_t consumed = 0;
    std::string error;
};

UpgradeAnswer AnswerUpgrade(std::string_view received);

}  // namespace pool::server
