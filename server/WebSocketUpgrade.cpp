// Beast parses the request (its HTTP parser is the one piece of it the server's
// connections still use) and computes the accept key.
#include <utility>

#include "server/WebSocketUpgrade.h"

#include <boost/beast/http/empty_body.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/websocket/detail/hybi13.hpp>
#include <boost/beast/websocket/rfc6455.hpp>

namespace pool::server {
namespace {

namespace beast = boost::beast;
namespace http = beast::http;

// Builds a complete, bodiless HTTP error. consumed stays 0, since no request was taken;
// wrongVersion picks the 426 answer that names version 13 instead of the plain 400.
UpgradeAnswer Refuse(std::string error, bool wrongVersion = false) {
    UpgradeAnswer a;
    a.state = UpgradeAnswer::State::refused;
    a.error = std::move(error);
    a.response = wrongVersion ? "HTTP/1.1 426 Upgrade Required\r\nSec-WebSocket-Version: 13\r\n"
                              : "HTTP/1.1 400 Bad Request\r\n";
    a.response += "Connection: close\r\nContent-Length: 0\r\n\r\n";
    return a;
}

// True when one of the comma-separated tokens is exactly this one (case-insensitive as HTTP tokens are).
bool HasToken(std::string_view list, std::string_view token, bool caseless) {
    // Takes one list entry per turn and trims spaces and tabs around it. With "keep-alive,
    // Upgrade" the first turn fails on "keep-alive", the second trims " Upgrade" and matches
    // "upgrade" when caseless.
    while (!list.empty()) {
        size_t comma = list.find(',');
        std::string_view one = list.substr(0, comma);
        while (!one.empty() && (one.front() == ' ' || one.front() == '\t')) one.remove_prefix(1);
        while (!one.empty() && (one.back() == ' ' || one.back() == '\t')) one.remove_suffix(1);
        if (caseless ? beast::iequals(beast::string_view(one.data(), one.size()), beast::string_view(token.data(), token.size())) : one == token) return true;
        // The last entry has no comma, so the list must become empty here: npos + 1 wraps to 0 and
        // would scan the same text forever.
        list = comma == std::string_view::npos ? std::string_view() : list.substr(comma + 1);
    }
    return false;
}

std::string_view View(beast::string_view s) { return std::string_view(s.data(), s.size()); }

}  // namespace

// Keeps no state between calls: received must start at the request's first byte each time, and the
// answer stays incomplete until the blank line ending the headers is there.
UpgradeAnswer AnswerUpgrade(std::string_view received) {
    size_t end = received.find("\r\n\r\n");
    if (end == std::string_view::npos) {
        // Bounds how much a client can send without ever finishing its headers.
        if (received.size() > kMaxUpgradeRequestBytes) return Refuse("upgrade request too large");
        return UpgradeAnswer{};
    }
    // end is where the blank line's four bytes begin, so end 200 makes a request of 204 bytes.
    // Only these reach the parser; later bytes are left for the frame reader.
    size_t requestBytes = end + 4;
    // Checked again because one read can bring both the excess bytes and the terminator.
    if (requestBytes > kMaxUpgradeRequestBytes) return Refuse("upgrade request too large");
    http::request_parser<http::empty_body> parser;
    parser.eager(true);
    beast::error_code ec;
    parser.put(boost::asio::buffer(received.data(), requestBytes), ec);
    // need_more alone is no refusal; is_header_done decides whether the headers were complete.
    if (ec == http::error::need_more) ec = {};
    if (ec || !parser.is_header_done()) return Refuse("bad upgrade request: " + (ec ? ec.message() : "incomplete"));
    const auto& request = parser.get();
    if (request.method() != http::verb::get) return Refuse("upgrade request is not a GET");
    // Beast gives the version as major * 10 + minor, so 11 is HTTP/1.1.
    if (request.version() < 11) return Refuse("upgrade request before HTTP/1.1");
    // A missing field reads as an empty string, which holds no token, so absent headers are
    // refused too.
    if (!HasToken(View(request[http::field::connection]), "upgrade", true) ||
        !HasToken(View(request[http::field::upgrade]), "websocket", true))
        return Refuse("not a WebSocket upgrade");
    if (View(request[http::field::sec_websocket_version]) != "13")
        return Refuse("WebSocket version not 13", true);
    std::string_view key = View(request[http::field::sec_websocket_key]);
    // The length must be checked before make_sec_ws_accept, which requires a key of at most
    // max_size_n.
    if (key.empty() || key.size() > beast::websocket::detail::sec_ws_key_type::max_size_n)
        return Refuse("bad Sec-WebSocket-Key");
    beast::websocket::detail::sec_ws_accept_type accept;
    beast::websocket::detail::make_sec_ws_accept(accept, beast::string_view(key.data(), key.size()));

    UpgradeAnswer a;
    a.state = UpgradeAnswer::State::accepted;
    a.consumed = requestBytes;
    a.response = "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Accept: ";
    a.response.append(accept.data(), accept.size());
    a.response += "\r\n";
    // Unlike the tokens above, the subprotocol is matched case-sensitively.
    if (HasToken(View(request[http::field::sec_websocket_protocol]), "binary", false))
        a.response += "Sec-WebSocket-Protocol: binary\r\n";
    a.response += "\r\n";
    return a;
}

}  // namespace pool::server
