// The upgrade request's answer on bytes alone: the accept key of RFC 6455's
// own example, the "binary" subprotocol only when offered, requests that are
// not WebSocket upgrades refused, a request still arriving waited for, and the
// client's first frame after the request left for the frame reader.
#include <gtest/gtest.h>

#include <string>

#include "server/WebSocketUpgrade.h"

namespace pool::server {
namespace {

using State = UpgradeAnswer::State;

// A complete, valid request by default. Each header line in extra must bring its own line end,
// because the last "\r\n" added here is the blank line that ends the request.
std::string Request(const std::string& extra, const std::string& version = "13",
                    const std::string& first = "GET / HTTP/1.1") {
    return first + "\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: keep-alive, Upgrade\r\n"
                   "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: " +
           version + "\r\n" + extra + "\r\n";
}

TEST(WebSocketUpgrade, TheAcceptKeyIsTheOneOfTheStandardsExample) {
    UpgradeAnswer a = AnswerUpgrade(Request(""));
    ASSERT_EQ(a.state, State::accepted) << a.error;
    // A prefix test: rfind from position 0 can match only at the start.
    EXPECT_EQ(a.response.rfind("HTTP/1.1 101 ", 0), 0u);
    EXPECT_NE(a.response.find("Sec-WebSocket-Accept: s3pPLMBiTxaQ9kYGzzhZRbK+xOo=\r\n"), std::string::npos);
    EXPECT_EQ(a.response.find("Sec-WebSocket-Protocol"), std::string::npos);
}

TEST(WebSocketUpgrade, BinaryIsAnsweredOnlyWhenOffered) {
    struct Offer {
        std::string line;
        bool answered;
    };
    // The offer is a comma-separated list compared by whole names, so "binaryish" does not count
    // although it contains "binary".
    for (const Offer& o : {Offer{"Sec-WebSocket-Protocol: binary\r\n", true},
                           Offer{"Sec-WebSocket-Protocol: base64, binary\r\n", true},
                           Offer{"Sec-WebSocket-Protocol: chat, binaryish\r\n", false}, Offer{"", false}}) {
        UpgradeAnswer a = AnswerUpgrade(Request(o.line));
        ASSERT_EQ(a.state, State::accepted) << o.line;
        EXPECT_EQ(a.response.find("Sec-WebSocket-Protocol: binary\r\n") != std::string::npos, o.answered) << o.line;
    }
}

TEST(WebSocketUpgrade, RequestsThatAreNoUpgradeAreRefused) {
    struct Bad {
        std::string request;
        std::string status;
    };
    // Another version gets 426, everything else 400. The last request never reaches its blank
    // line, but being longer than kMaxUpgradeRequestBytes it is refused and not waited for.
    for (const Bad& b : {Bad{Request("", "8"), "426"}, Bad{Request("", "13", "POST / HTTP/1.1"), "400"},
                         Bad{Request("", "13", "GET / HTTP/1.0"), "400"},
                         Bad{"GET / HTTP/1.1\r\nHost: x\r\n\r\n", "400"},
                         Bad{"GET / HTTP/1.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Version: 13\r\n\r\n", "400"},
                         Bad{"\x16\x03\x01 not http at all\r\n\r\n", "400"},
                         Bad{"GET / HTTP/1.1\r\nX: " + std::string(kMaxUpgradeRequestBytes, 'x'), "400"}}) {
        UpgradeAnswer a = AnswerUpgrade(b.request);
        // Only the start of the request is printed, as the last one is very long.
        EXPECT_EQ(a.state, State::refused) << b.request.substr(0, 60);
        // "HTTP/1.1 " is nine characters, so the three digits of the status start at index 9.
        EXPECT_EQ(a.response.substr(9, 3), b.status) << a.error;
        EXPECT_FALSE(a.error.empty());
    }
}

TEST(WebSocketUpgrade, APartialRequestWaitsAndFramesAfterItAreLeft) {
    std::string request = Request("");
    // Without its last two bytes the request lacks the blank line that ends it.
    EXPECT_EQ(AnswerUpgrade(request.substr(0, request.size() - 2)).state, State::incomplete);
    // The zero bytes are added as a counted string, since a literal would end at the first of
    // them.
    std::string withFrame = request + "\x82\x80" + std::string(4, '\0');
    UpgradeAnswer a = AnswerUpgrade(withFrame);
    ASSERT_EQ(a.state, State::accepted);
    // Exactly the request is consumed, so the six bytes of the frame behind it remain for the
    // caller.
    EXPECT_EQ(a.consumed, request.size());
}

}  // namespace
}  // namespace pool::server
