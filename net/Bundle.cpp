#include "net/Bundle.h"

#include "net/Limits.h"

namespace pool::net {

bool BundleWriter::Fits(size_t messageBytes) const {
    size_t size = out_.empty() ? 1 : out_.size();
    return parts_ < kMaxBundleParts && size + 2 + messageBytes <= kMaxMessageBytes;
}

void BundleWriter::Add(std::span<const uint8_t> message) {
    if (out_.empty()) out_.push_back(kBundleOpCode);
    out_.push_back(static_cast<uint8_t>(message.size()));
    out_.push_back(static_cast<uint8_t>(message.size() >> 8));
    out_.insert(out_.end(), message.begin(), message.end());
    ++parts_;
}

std::vector<uint8_t> BundleWriter::Take() {
    parts_ = 0;
    return std::move(out_);
}

bool SplitBundle(std::span<const uint8_t> bundle, std::vector<std::span<const uint8_t>>& parts, std::string& error) {
    parts.clear();
    if (!IsBundle(bundle)) {
        error = "not a bundle";
        return false;
    }
    if (bundle.size() > kMaxMessageBytes) {
        error = "message too large";
        return false;
    }
    size_t pos = 1;
    while (pos < bundle.size()) {
        if (bundle.size() - pos < 2) {
            error = "bundle truncated";
            return false;
        }
        size_t len = size_t(bundle[pos]) | (size_t(bundle[pos + 1]) << 8);
        pos += 2;
        if (len == 0 || len > bundle.size() - pos) {
            error = "bundle part length out of range";
            return false;
        }
        if (bundle[pos] == kBundleOpCode) {
            error = "bundle inside a bundle";
            return false;
        }
        if (parts.size() == kMaxBundleParts) {
            error = "too many bundle parts";
            return false;
        }
        parts.push_back(bundle.subspan(pos, len));
        pos += len;
    }
    if (parts.empty()) {
        error = "empty bundle";
        return false;
    }
    return true;
}

}  // namespace pool::net
