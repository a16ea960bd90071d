#include "platform/Random.h"

namespace pool::platform {

RandomSource::RandomSource() : engine_(std::random_device{}()) {}

int32_t RandomSource::Range(int32_t minInclusive, int32_t maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
    // Rejection keeps every value equally likely: draws at or above the last
    // whole multiple of the span are thrown away (rarely: span < 2^32).
    const uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    uint64_t draw = engine_();
    while (draw >= limit) draw = engine_();
    return static_cast<int32_t>(minInclusive + static_cast<int64_t>(draw % span));
}

float RandomSource::Range(float minInclusive, float maxInclusive) {
    if (maxInclusive <= minInclusive) return minInclusive;
    // The top 53 bits give a double in [0, 1) with every step equally likely.
    const double t = static_cast<double>(engine_() >> 11) * 0x1.0p-53;
    return static_cast<float>(minInclusive + (maxInclusive - minInclusive) * t);
}

}  // namespace pool::platform
