// The server's WebSocket frame reader on bytes alone: messages in one frame
// and in fragments, control frames between fragments, frames split over
// reads and several in one read, and what breaks the protocol (unmasked or
// oversized frames, text, stray continuations).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "server/WebSocketFraming.h"

namespace pool::server {
namespace {

using Bytes = std::vector<uint8_t>;
using Kind = WsEvent::Kind;

// A client's frame: masked (unless told otherwise) with a fixed mask.
Bytes ClientFrame(uint8_t opcode, const Bytes& payload, bool fin = true, bool masked = true) {
    // The top bit marks the last frame of a message, the low four bits carry the opcode.
    Bytes out{uint8_t((fin ? 0x80 : 0) | opcode)};
    uint8_t maskBit = masked ? 0x80 : 0;
    // Up to 125 the length sits in the second byte itself; 126 there announces two length bytes
    // and 127 eight, high byte first. A length of 300 becomes 126, 0x01, 0x2C.
    if (payload.size() < 126) {
        out.push_back(uint8_t(maskBit | payload.size()));
    } else if (payload.size() <= 0xFFFF) {
        out.push_back(uint8_t(maskBit | 126));
        out.push_back(uint8_t(payload.size() >> 8));
        out.push_back(uint8_t(payload.size()));
    } else {
        out.push_back(uint8_t(maskBit | 127));
        // Widened to 64 bits first, since shifting a 32-bit size_t by up to 56 would be undefined.
        for (int i = 7; i >= 0; --i) out.push_back(uint8_t(uint64_t(payload.size()) >> (8 * i)));
    }
    const uint8_t mask[4] = {0x37, 0xFA, 0x21, 0x3D};
    if (masked) out.insert(out.end(), mask, mask + 4);
    for (size_t i = 0; i < payload.size(); ++i) out.push_back(masked ? uint8_t(payload[i] ^ mask[i % 4]) : payload[i]);
    return out;
}

// The first byte equals the seed, which is how Describe's output tells payloads apart. Steps of 7
// change every byte, so a shifted or wrongly unmasked payload does not compare equal.
Bytes Payload(size_t size, uint8_t seed) {
    Bytes b(size);
    for (size_t i = 0; i < size; ++i) b[i] = uint8_t(seed + i * 7);
    return b;
}

Bytes Prefix(const Bytes& bytes, size_t n) { return Bytes(bytes.begin(), bytes.begin() + long(n)); }

Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// What the reader saw: "message:<size>:<first byte>", "ping:<size>", "pong", "close:<code>:<reason>",
// "error:<code>:<why>".
std::string Describe(const WsEvent& e) {
    switch (e.kind) {
    case Kind::message:
        // An empty payload has no first byte to read, so it is shown as -1.
        return "message:" + std::to_string(e.payload.size()) + ":" + std::to_string(e.payload.empty() ? -1 : e.payload[0]);
    case Kind::ping:
        return "ping:" + std::to_string(e.payload.size());
    case Kind::pong:
        return "pong";
    case Kind::close:
        return "close:" + std::to_string(e.closeCode) + ":" + std::string(e.reason);
    case Kind::error:
        return "error:" + std::to_string(e.closeCode) + ":" + std::string(e.reason);
    default:
        return "needMore";
    }
}

// Feeds the stream in reads of the given sizes (the last read takes the rest),
// keeping unconsumed bytes for the next read as the server does, until an error.
std::vector<std::string> Feed(const Bytes& stream, std::vector<size_t> reads, size_t maxMessage = 16384) {
    FrameReader reader(maxMessage);
    std::vector<std::string> seen;
    Bytes held;
    size_t at = 0;
    // The test on r gives even an empty stream one read.
    for (size_t r = 0; at < stream.size() || r == 0; ++r) {
        // A listed size is cut to what is left; past the end of the list, one read takes the
        // remainder.
        size_t n = r < reads.size() ? std::min(reads[r], stream.size() - at) : stream.size() - at;
        held.insert(held.end(), stream.begin() + long(at), stream.begin() + long(at + n));
        at += n;
        size_t used = 0;
        for (;;) {
            // The reader gets a writable view of the bytes not yet used, because it unmasks
            // payloads in place.
            WsEvent e = reader.Next(std::span<uint8_t>(held).subspan(used));
            // Added before the needMore check, so bytes the reader took in without completing an
            // event are not offered to it again.
            used += e.consumed;
            if (e.kind == Kind::needMore) break;
            // Turned into text at once: a payload may point into held, whose bytes move with the
            // erase below.
            seen.push_back(Describe(e));
            // Nothing after an error is read, so "left" is not reported for these streams.
            if (e.kind == Kind::error) return seen;
        }
        held.erase(held.begin(), held.begin() + long(used));
        // A read size of 0 makes no progress; this bounds the number of rounds.
        if (r > stream.size() + 1) break;
    }
    // Bytes of an unfinished frame show up as an extra entry, so a case that does not expect them
    // fails.
    if (!held.empty()) seen.push_back("left " + std::to_string(held.size()));
    return seen;
}

struct Case {
    const char* name;
    Bytes stream;
    std::vector<size_t> reads;  // sizes of the reads it arrives in; empty: one read
    std::vector<std::string> expected;
};

TEST(WebSocketFraming, FramesAreReadAsTheProtocolSays) {
    // One payload for each length form: 5 fits the second byte, 300 needs two length bytes and
    // 70000 needs eight.
    Bytes a = Payload(5, 1), b = Payload(300, 2), big = Payload(70000, 3);
    // Feed's default limit is 16384, so these lie on it and one byte past it.
    Bytes max = Payload(16384, 4), over = Payload(16385, 5);
    // Wire sizes explain the reads. A masked 5-byte message is 2 + 4 + 5 = 11 bytes, so two of
    // them take 22 single-byte reads. The 300-byte one has 4 header bytes, 4 of mask and 308 in
    // all: reads of 1, 2, 1 break inside its header, and a first read of 6 ends halfway through
    // the mask. With 150, 160, 3 the second read ends 2 bytes into the next fragment. The 20-byte
    // prefix of the 70000-byte frame holds its 14 bytes of header and mask and 6 of payload.
    std::vector<Case> cases = {
        {"one small message", ClientFrame(2, a), {}, {"message:5:1"}},
        {"16-bit length", ClientFrame(2, b), {}, {"message:300:2"}},
        {"empty message", ClientFrame(2, {}), {}, {"message:0:-1"}},
        {"largest message allowed", ClientFrame(2, max), {}, {"message:16384:4"}},
        {"several frames in one read", Concat({ClientFrame(2, a), ClientFrame(9, {1, 2}), ClientFrame(2, b)}), {},
         {"message:5:1", "ping:2", "message:300:2"}},
        {"a frame split in its header", ClientFrame(2, b), {1, 2, 1}, {"message:300:2"}},
        {"a frame split in its mask and payload", ClientFrame(2, b), {6, 100, 50}, {"message:300:2"}},
        {"byte by byte", Concat({ClientFrame(2, a), ClientFrame(2, a)}), std::vector<size_t>(22, 1),
         {"message:5:1", "message:5:1"}},
        {"fragmented message", Concat({ClientFrame(2, Bytes{9, 8}, false), ClientFrame(0, Bytes{7}, false),
                                        ClientFrame(0, Bytes{6, 5})}),
         {}, {"message:5:9"}},
        {"fragments split across reads", Concat({ClientFrame(2, b, false), ClientFrame(0, a)}), {150, 160, 3},
         {"message:305:2"}},
        {"ping and pong between fragments",
         Concat({ClientFrame(2, a, false), ClientFrame(9, Bytes{4}), ClientFrame(10, {}), ClientFrame(0, a)}), {},
         {"ping:1", "pong", "message:10:1"}},
        {"close between fragments", Concat({ClientFrame(2, a, false), ClientFrame(8, Bytes{0x03, 0xE8, 'o', 'k'})}),
         {}, {"close:1000:ok"}},
        {"close without a code", ClientFrame(8, {}), {}, {"close:1005:"}},
        {"unmasked frame", ClientFrame(2, a, true, false), {}, {"error:1002:unmasked frame"}},
        {"text frame", ClientFrame(1, a), {}, {"error:1003:text frame"}},
        {"oversized frame, refused from its header", Prefix(ClientFrame(2, big), 20),
         {}, {"error:1009:message too large"}},
        {"one byte over the limit", ClientFrame(2, over), {}, {"error:1009:message too large"}},
        {"fragments adding up past the limit", Concat({ClientFrame(2, max, false), ClientFrame(0, a)}), {},
         {"error:1009:message too large"}},
        {"continuation without a message", ClientFrame(0, a), {}, {"error:1002:continuation without a message"}},
        {"new message inside a message", Concat({ClientFrame(2, a, false), ClientFrame(2, a)}), {},
         {"error:1002:message inside a message"}},
        {"fragmented ping", ClientFrame(9, a, false), {}, {"error:1002:fragmented control frame"}},
        {"long ping", ClientFrame(9, Payload(126, 0)), {}, {"error:1002:control frame too long"}},
        {"reserved bits", Bytes{0xC2, 0x80, 0, 0, 0, 0}, {}, {"error:1002:reserved bits set"}},
        {"unknown opcode", ClientFrame(3, a), {}, {"error:1002:unknown data frame"}},
        {"unknown control opcode", ClientFrame(0xB, a), {}, {"error:1002:unknown control frame"}},
        {"close of one byte", ClientFrame(8, Bytes{3}), {}, {"error:1002:close frame of one byte"}},
        {"a partial frame stays", Concat({ClientFrame(2, a), Prefix(ClientFrame(2, b), 9)}),
         {}, {"message:5:1", "left 9"}},
    };
    // The case name is printed on a mismatch, and the loop goes on to the remaining cases.
    for (const Case& c : cases) EXPECT_EQ(Feed(c.stream, c.reads), c.expected) << c.name;
}

TEST(WebSocketFraming, AMessageInOneFrameIsUnmaskedWhereItLies) {
    Bytes payload = Payload(40, 9);
    Bytes frame = ClientFrame(2, payload);
    FrameReader reader(16384);
    WsEvent e = reader.Next(frame);
    ASSERT_EQ(e.kind, Kind::message);
    EXPECT_EQ(e.payload.data(), frame.data() + 6);  // 2 header bytes and the mask, no copy
    // The payload is a view into frame, so the frame's own bytes now hold the clear text and must
    // outlive the event.
    EXPECT_EQ(Bytes(e.payload.begin(), e.payload.end()), payload);
    // 2 header bytes, 4 of mask and 40 of payload: 46.
    EXPECT_EQ(e.consumed, frame.size());
    EXPECT_EQ(reader.HeldBytes(), 0u);
}

TEST(WebSocketFraming, AFragmentedMessageHoldsNoMemoryOnceDelivered) {
    Bytes stream = Concat({ClientFrame(2, Payload(1000, 1), false), ClientFrame(0, Payload(10, 2))});
    FrameReader reader(16384);
    // One call takes in both fragments and reports the joined message, 1000 + 10 bytes.
    WsEvent e = reader.Next(stream);
    ASSERT_EQ(e.kind, Kind::message);
    EXPECT_EQ(e.payload.size(), 1010u);
    // The joined payload lies in the reader's own buffer, so it has to be used before the next
    // call to Next, which lets the memory go.
    EXPECT_GE(reader.HeldBytes(), 1010u);
    EXPECT_EQ(reader.Next(std::span<uint8_t>(stream).subspan(e.consumed)).kind, Kind::needMore);
    EXPECT_EQ(reader.HeldBytes(), 0u);
}

TEST(WebSocketFraming, ServerHeadersCarryTheLengthInTheShortestForm) {
    struct Sized {
        size_t payload;
        Bytes header;
    };
    // The sizes sit on both sides of each change of form, 125 to 126 and 65535 to 65536. The last
    // is 0x10000, hence the bytes 1, 0, 0 at the end. 0x82 is a final binary frame, and the length
    // byte has no mask bit.
    for (const Sized& s : {Sized{0, {0x82, 0}}, Sized{125, {0x82, 125}}, Sized{126, {0x82, 126, 0, 126}},
                           Sized{65535, {0x82, 126, 0xFF, 0xFF}},
                           Sized{65536, {0x82, 127, 0, 0, 0, 0, 0, 1, 0, 0}}}) {
        // Ten bytes hold the longest header without a mask, two plus an eight-byte length.
        uint8_t out[10];
        size_t n = EncodeFrameHeader(WsOpcode::binary, s.payload, out);
        EXPECT_EQ(Bytes(out, out + n), s.header) << s.payload;
    }
    uint8_t out[10];
    EXPECT_EQ(EncodeFrameHeader(WsOpcode::pong, 3, out), 2u);
    // Final bit 0x80 with the pong opcode 0xA.
    EXPECT_EQ(out[0], 0x8A);
}

TEST(WebSocketFraming, CloseReasonsAreCutToAControlFrameOnACharacterBoundary) {
    std::string reason(200, 'x');
    reason[122] = char(0xC3);  // a two-byte character across the cut
    reason[123] = char(0xA9);
    // A control frame carries at most 125 bytes and the code takes 2, leaving 123 for the reason.
    // Cutting there would keep byte 122 and lose byte 123, half a character, so the reason ends
    // after 122 bytes.
    Bytes payload = ClosePayload(kClosePolicy, reason);
    // The code goes first, high byte leading: 0x03F0 is 1008.
    EXPECT_EQ(payload[0], 0x03);
    EXPECT_EQ(payload[1], 0xF0);
    EXPECT_EQ(payload.size(), 2u + 122u);
    EXPECT_EQ(ClosePayload(kCloseNormal, "bye").size(), 5u);
}

}  // namespace
}  // namespace pool::server
