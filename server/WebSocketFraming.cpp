/*
 * Parses the WebSocket frames a client sends and builds the headers and close payloads the server
 * writes. The reader walks the caller's bytes frame by frame: it checks the header, waits until
 * the whole frame is there, unmasks it in place, then returns an event or absorbs a fragment and
 * goes on. Fragment state lives in the reader between calls, while unread bytes stay with the
 * caller, who drops the consumed ones and passes the rest again with more data.
 */
#include "server/WebSocketFraming.h"

#include <algorithm>
#include <cstring>

namespace pool::server {
namespace {

// The reason is a view, not a copy, so why must outlive the event; the callers here pass string
// literals. consumed stays 0.
WsEvent Error(uint16_t code, std::string_view why) {
    WsEvent e;
    e.kind = WsEvent::Kind::error;
    e.closeCode = code;
    e.reason = why;
    return e;
}

// XORs the payload with the frame's 4-byte mask, a word at a time where it can.
void Unmask(uint8_t* data, size_t size, const uint8_t mask[4]) {
    uint64_t wide = 0;
    for (int i = 0; i < 8; ++i) wide |= uint64_t(mask[i % 4]) << (8 * i);
    size_t i = 0;
    for (; i + 8 <= size; i += 8) {
        uint64_t word;
        std::memcpy(&word, data + i, 8);
        word ^= wide;  // little and big endian alike: the mask bytes repeat every 4
        std::memcpy(data + i, &word, 8);
    }
    // The tail starts at a multiple of 8, so i % 4 still picks the right mask byte.
    for (; i < size; ++i) data[i] ^= mask[i % 4];
}

}  // namespace

WsEvent FrameReader::Next(std::span<uint8_t> bytes) {
    // The last event's payload pointed into fragments_, so the memory could not be freed before
    // this call.
    if (deliveredFragments_) {
        // Fragmented messages are rare: give the memory back rather than keep it per connection.
        std::vector<uint8_t>().swap(fragments_);
        deliveredFragments_ = false;
    }
    size_t offset = 0;
    // Nothing whole (any more): the fragments absorbed so far are the bytes the caller may drop.
    auto more = [&offset] {
        WsEvent e;
        e.consumed = offset;
        return e;
    };
    for (;;) {
        std::span<uint8_t> rest = bytes.subspan(offset);
        if (rest.size() < 2) return more();
        uint8_t b0 = rest[0], b1 = rest[1];
        bool fin = (b0 & 0x80) != 0;
        if ((b0 & 0x70) != 0) return Error(kCloseProtocolError, "reserved bits set");
        auto opcode = static_cast<WsOpcode>(b0 & 0x0F);
        bool control = (b0 & 0x08) != 0;
        if (control && opcode != WsOpcode::close && opcode != WsOpcode::ping && opcode != WsOpcode::pong)
            return Error(kCloseProtocolError, "unknown control frame");
        if (!control && opcode != WsOpcode::continuation && opcode != WsOpcode::text && opcode != WsOpcode::binary)
            return Error(kCloseProtocolError, "unknown data frame");
        if ((b1 & 0x80) == 0) return Error(kCloseProtocolError, "unmasked frame");
        uint64_t length = b1 & 0x7F;
        size_t header = 2;
        if (length == 126) {
            if (rest.size() < 4) return more();
            // Lengths are big-endian: bytes 0x01 0x2C give 300.
            length = (uint64_t(rest[2]) << 8) | rest[3];
            header = 4;
        } else if (length == 127) {
            if (rest.size() < 10) return more();
            length = 0;
            for (int i = 0; i < 8; ++i) length = (length << 8) | rest[2 + i];
            header = 10;
        }
        if (control) {
            if (!fin) return Error(kCloseProtocolError, "fragmented control frame");
            if (length > kMaxControlPayload) return Error(kCloseProtocolError, "control frame too long");
        } else {
            if (opcode == WsOpcode::text) return Error(kCloseUnsupportedData, "text frame");
            if (opcode == WsOpcode::continuation && !inMessage_)
                return Error(kCloseProtocolError, "continuation without a message");
            if (opcode == WsOpcode::binary && inMessage_) return Error(kCloseProtocolError, "message inside a message");
            // Refused from the header alone: an oversized message is never waited for.
            uint64_t total = (inMessage_ ? fragments_.size() : 0) + length;
            // The length is also tested alone because the sum can wrap: 10 bytes held plus a
            // claimed 2^64 - 4 would come to 6 and pass.
            if (length > maxMessageBytes_ || total > maxMessageBytes_) return Error(kCloseTooBig, "message too large");
        }
        // Nothing is unmasked until the frame is whole. The caller passes an incomplete frame
        // again from its start, and a second XOR would mask it once more. A 5-byte payload needs 2
        // + 4 + 5 = 11 bytes.
        if (rest.size() < header + 4 + length) return more();
        const uint8_t* mask = rest.data() + header;
        uint8_t* payload = rest.data() + header + 4;
        Unmask(payload, size_t(length), mask);
        size_t frameBytes = header + 4 + size_t(length);
        offset += frameBytes;
        std::span<const uint8_t> data(payload, size_t(length));

        WsEvent e;
        // Counts the fragments absorbed earlier in this call too, not just this frame.
        e.consumed = offset;
        switch (opcode) {
        case WsOpcode::ping:
            e.kind = WsEvent::Kind::ping;
            e.payload = data;
            return e;
        case WsOpcode::pong:
            e.kind = WsEvent::Kind::pong;
            return e;
        case WsOpcode::close:
            if (data.size() == 1) return Error(kCloseProtocolError, "close frame of one byte");
            e.kind = WsEvent::Kind::close;
            e.closeCode = 1005;
            if (data.size() >= 2) {
                // The first two bytes are the code, high byte first: 0x03 0xE8 is 1000. The reason
                // is the text after them, while payload keeps both.
                e.closeCode = uint16_t((data[0] << 8) | data[1]);
                e.reason = std::string_view(reinterpret_cast<const char*>(data.data()) + 2, data.size() - 2);
            }
            e.payload = data;
            return e;
        case WsOpcode::binary:
            if (fin) {
                e.kind = WsEvent::Kind::message;
                e.payload = data;
                return e;
            }
            inMessage_ = true;
            // Copied because the caller may drop these bytes before the message ends. A ping or
            // close arriving between fragments returns its own event and leaves this state alone.
            fragments_.assign(data.begin(), data.end());
            break;  // the message goes on in a later frame
        case WsOpcode::continuation:
            fragments_.insert(fragments_.end(), data.begin(), data.end());
            if (fin) {
                inMessage_ = false;
                deliveredFragments_ = true;
                e.kind = WsEvent::Kind::message;
                e.payload = fragments_;
                return e;
            }
            break;
        default:
            break;
        }
        // The fragment is absorbed; the next frame follows.
    }
}

// Picks the shortest length form: 125 fits in the second byte, 300 becomes 126, 0x01, 0x2C, and
// 65536 takes the 8-byte form. The mask bit stays clear in each.
size_t EncodeFrameHeader(WsOpcode opcode, size_t payloadBytes, uint8_t out[10]) {
    out[0] = uint8_t(0x80 | uint8_t(opcode));
    if (payloadBytes < 126) {
        out[1] = uint8_t(payloadBytes);
        return 2;
    }
    if (payloadBytes <= 0xFFFF) {
        out[1] = 126;
        out[2] = uint8_t(payloadBytes >> 8);
        out[3] = uint8_t(payloadBytes);
        return 4;
    }
    out[1] = 127;
    for (int i = 0; i < 8; ++i) out[2 + i] = uint8_t(uint64_t(payloadBytes) >> (8 * (7 - i)));
    return 10;
}

std::vector<uint8_t> ClosePayload(uint16_t code, std::string_view reason) {
    // At most 123 bytes of reason fit beside the code. If a three-byte character starts at index
    // 122, the cut at 123 falls on a continuation byte and moves back to 122, dropping the whole
    // character.
    size_t keep = std::min(reason.size(), kMaxControlPayload - 2);
    // Never cut a UTF-8 sequence in two: the peer checks the reason's encoding.
    while (keep > 0 && keep < reason.size() && (static_cast<uint8_t>(reason[keep]) & 0xC0) == 0x80) --keep;
    std::vector<uint8_t> out(2 + keep);
    out[0] = uint8_t(code >> 8);
    out[1] = uint8_t(code);
    if (keep > 0) std::memcpy(out.data() + 2, reason.data(), keep);
    return out;
}

}  // namespace pool::server
