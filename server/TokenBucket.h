#pragma once
// Message rate limit of one connection: refills at a steady rate up to a burst.
#include <algorithm>

namespace pool::server {

class TokenBucket {
public:
    TokenBucket(double ratePerSecond, double burst) : rate_(ratePerSecond), burst_(burst), tokens_(burst) {}
    // Takes one token at time now (seconds, monotonic); false when the bucket is empty.
    bool Take(double now) {
        if (last_ >= 0) tokens_ = std::min(burst_, tokens_ + (now - last_) * rate_);
        last_ = now;
        if (tokens_ < 1.0) return false;
        tokens_ -= 1.0;
        return true;
    }

private:
    double rate_;
    double burst_;
    double tokens_;
    double last_ = -1.0;
};

}  // namespace pool::server
