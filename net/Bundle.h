#pragma once
// Transport framing: several protocol messages in one WebSocket message, so a
// busy sender pays one frame and one system call for a burst. A bundle is the
// op code 100 followed by parts, each a uint16 byte length and one whole
// message (never itself a bundle), up to kMaxMessageBytes in all.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace pool::net {

inline constexpr uint8_t kBundleOpCode = 100;
inline constexpr size_t kMaxBundleParts = 512;

inline bool IsBundle(std::span<const uint8_t> bytes) { return !bytes.empty() && bytes[0] == kBundleOpCode; }

// Builds bundles from encoded messages in order.
class BundleWriter {
public:
    // True when the message still fits in the current bundle.
    bool Fits(size_t messageBytes) const;
    void Add(std::span<const uint8_t> message);
    size_t Parts() const { return parts_; }
    // The finished bundle; the writer starts empty again.
    std::vector<uint8_t> Take();

private:
    std::vector<uint8_t> out_;
    size_t parts_ = 0;
};

// Splits a bundle into its messages; false with a reason when any length is
// out of bounds, a part is empty or itself a bundle, or the bundle is cut short.
bool SplitBundle(std::span<const uint8_t> bundle, std::vector<std::span<const uint8_t>>& parts, std::string& error);

}  // namespace pool::net
