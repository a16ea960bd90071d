#pragma once
// WebSocket frames (RFC 6455) as the server reads and writes them, with no
// sockets: FrameReader takes the bytes a read returned and yields whole
// messages and control frames one at a time, unmasking client frames in
// place, so a message that arrived in one frame is handed on where it lies.
// Only fragmented messages are copied (into the reader's own buffer). The
// server's frames are unmasked, so writing one is a header before a payload
// that stays shared between all its receivers.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace pool::server {

enum class WsOpcode : uint8_t { continuation = 0, text = 1, binary = 2, close = 8, ping = 9, pong = 10 };

// Close codes the server sends.
inline constexpr uint16_t kCloseNormal = 1000;
inline constexpr uint16_t kCloseProtocolError = 1002;
inline constexpr uint16_t kCloseUnsupportedData = 1003;
inline constexpr uint16_t kClosePolicy = 1008;
inline constexpr uint16_t kCloseTooBig = 1009;
inline constexpr size_t kMaxControlPayload = 125;
inline constexpr size_t kMaxFrameHeaderBytes = 14;  // a client's: 2 + 8 bytes of length + 4 of mask

struct WsEvent {
    enum class Kind {
        // No whole frame (any more) at the start of the bytes: drop the first
        // `consumed` (fragments now held by the reader), keep the rest, read more.
        needMore,
        message,   // a whole binary message in payload
        ping,      // answer with a pong carrying payload
        pong,
        close,     // the peer closes with closeCode (1005 when it gave none) and reason
        error,     // the peer broke the protocol: error says why, closeCode is the code to close with
    };
    Kind kind = Kind::needMore;
    // Bytes of the input this event used: whole frames, ending with its own.
    size_t consumed = 0;
    // For message, ping and close: valid until the next call to Next or the
    // input bytes change, whichever comes first.
    std::span<const uint8_t> payload;
    uint16_t closeCode = 0;
    std::string_view reason;  // close: the peer's reason text; error: what was wrong
};

class FrameReader {
public:
    explicit FrameReader(size_t maxMessageBytes) : maxMessageBytes_(maxMessageBytes) {}

    // Reads the frame at the start of bytes. A data frame that continues a
    // message is absorbed and the next frame is read, so the event is the
    // first thing the caller must act on. After an error the reader must not
    // be used again (the connection is closed).
    WsEvent Next(std::span<uint8_t> bytes);
    // True while a fragmented message is being collected.
    bool InMessage() const { return inMessage_; }
    // Bytes held for a fragmented message (memory a connection costs).
    size_t HeldBytes() const { return fragments_.capacity(); }

private:
    size_t maxMessageBytes_;
    bool inMessage_ = false;
    bool deliveredFragments_ = false;  // fragments_ was handed out: free it on the next call
    std::vector<uint8_t> fragments_;
};

// Writes the header of one unmasked, final server frame of this kind and
// payload length into out; returns its length (2, 4 or 10 bytes).
size_t EncodeFrameHeader(WsOpcode opcode, size_t payloadBytes, uint8_t out[10]);

// The payload of a close frame: the code, then the reason cut to what a control frame may carry.
std::vector<uint8_t> ClosePayload(uint16_t code, std::string_view reason);

}  // namespace pool::server
