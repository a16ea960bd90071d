#include "server/WsConnection.h"

#include <unistd.h>

namespace pool::server {

void WsConnection::CloseSocket() {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

void WsConnection::Queue(WsOpcode opcode, SharedBytes payload, bool data, double readAt) {
    if (head_ == out_.size()) {
        out_.clear();
        head_ = 0;
    } else if (head_ >= 64 && head_ * 2 >= out_.size() && headOffset_ == 0) {
        // A slow reader's queue: drop the sent frames from the front now and then, not on every send.
        out_.erase(out_.begin(), out_.begin() + long(head_));
        head_ = 0;
    }
    OutFrame& f = out_.emplace_back();
    f.headerBytes = uint8_t(EncodeFrameHeader(opcode, payload ? payload->size() : 0, f.header));
    f.data = data;
    f.readAt = readAt;
    queuedBytes_ += f.headerBytes + (payload ? payload->size() : 0);
    f.payload = std::move(payload);
}

void WsConnection::QueueRaw(SharedBytes bytes) {
    OutFrame& f = out_.emplace_back();
    queuedBytes_ += bytes->size();
    f.payload = std::move(bytes);
}

}  // namespace pool::server
