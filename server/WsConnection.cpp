/*
 * Keeps a connection's output queue: frames are appended at the back, and waiting messages are
 * merged into bundles by rewriting headers alone. head_, bundled_ and queuedBytes_ are shared with
 * Flush, so each change to the queue must keep all three in step.
 */
#include "server/WsConnection.h"

#include <unistd.h>

#include <algorithm>

#include "net/Bundle.h"

namespace pool::server {

// Can be called repeatedly: fd becomes -1, so the destructor does not close a descriptor twice.
void WsConnection::CloseSocket() {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

void WsConnection::Queue(WsOpcode opcode, SharedBytes payload, bool data, double readAt) {
    if (head_ == out_.size()) {
        out_.clear();
        head_ = 0;
        bundled_ = 0;
    } else if (head_ >= 64 && head_ * 2 >= out_.size() && headOffset_ == 0) {
        // A slow reader's queue: drop the sent frames from the front now and then, not on every send.
        out_.erase(out_.begin(), out_.begin() + long(head_));
        // bundled_ counts from the front, so it shrinks with the erase: 80 looked at and 70 sent
        // leaves 10.
        bundled_ -= std::min(bundled_, head_);
        head_ = 0;
    }
    OutFrame& f = out_.emplace_back();
    f.headerBytes = uint8_t(EncodeFrameHeader(opcode, payload ? payload->size() : 0, f.header));
    f.data = data;
    f.readAt = readAt;
    // Must come before the move below, which empties payload.
    queuedBytes_ += f.headerBytes + (payload ? payload->size() : 0);
    f.payload = std::move(payload);
}

void WsConnection::Bundle() {
    // A frame partly sent keeps its header; so do frames already looked at.
    size_t i = std::max(bundled_, head_ + (headOffset_ > 0 ? 1 : 0));
    auto bundleable = [this](size_t k) {
        const OutFrame& f = out_[k];
        // The size limit is what a part's two-byte length can hold.
        return f.data && f.payload && !f.payload->empty() && !net::IsBundle(*f.payload) &&
               f.payload->size() <= 0xFFFF;
    };
    while (i < out_.size()) {
        size_t total = 1;  // the op code
        size_t end = i;
        while (end < out_.size() && bundleable(end) && end - i < net::kMaxBundleParts &&
               total + 2 + out_[end].payload->size() <= net::kMaxMessageBytes) {
            total += 2 + out_[end].payload->size();
            ++end;
        }
        // A lone message keeps its own header. When frame i cannot be bundled, end equals i, and i
        // + 1 keeps the loop moving.
        if (end - i < 2) {
            i = std::max(end, i + 1);
            continue;
        }
        // Payloads of 5 and 7 bytes give total 1 + 2 + 5 + 2 + 7 = 17; queuedBytes_ swaps each old
        // header size for the new one.
        for (size_t k = i; k < end; ++k) {
            OutFrame& f = out_[k];
            queuedBytes_ -= f.headerBytes;
            size_t n = 0;
            if (k == i) {
                n = EncodeFrameHeader(WsOpcode::binary, total, f.header);
                f.header[n++] = net::kBundleOpCode;
            }
            size_t part = f.payload->size();
            f.header[n++] = uint8_t(part);  // little-endian, as every length of the protocol
            f.header[n++] = uint8_t(part >> 8);
            f.headerBytes = uint8_t(n);
            queuedBytes_ += n;
        }
        i = end;
    }
    bundled_ = out_.size();
}

// headerBytes stays 0 and data false, so Flush sends the bytes as they are and Bundle passes over
// them. bytes must not be null.
void WsConnection::QueueRaw(SharedBytes bytes) {
    OutFrame& f = out_.emplace_back();
    queuedBytes_ += bytes->size();
    f.payload = std::move(bytes);
}

}  // namespace pool::server
