#include "platform/Random.h"

namespace pool::platform {

RandomSource::RandomSource() : engine_(std::random_device{}()) {}

int32_t RandomSource::Range(int32_t minInclusive, int32_t maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    std::uniform_int_distribution<int32_t> d(minInclusive, maxExclusive - 1);
    return d(engine_);
}

float RandomSource::Range(float minInclusive, float maxInclusive) {
    if (maxInclusive <= minInclusive) return minInclusive;
    std::uniform_real_distribution<double> d(0.0, 1.0);
    double t = d(engine_);
    return static_cast<float>(minInclusive + (maxInclusive - minInclusive) * t);
}

}  // namespace pool::platform
