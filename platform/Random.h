#pragma once
// Uniform random numbers. Game code never seeds; tests and tools may.
#include <cstdint>
#include <random>

namespace pool::platform {

class RandomSource {
public:
    RandomSource();  // seeded from the device
    explicit RandomSource(uint64_t seed) : engine_(seed) {}
    void Seed(uint64_t seed) { engine_.seed(seed); }
    // Uniform integer in [minInclusive, maxExclusive); returns minInclusive when the range is empty.
    int32_t Range(int32_t minInclusive, int32_t maxExclusive);
    // Uniform float in [minInclusive, maxInclusive].
    float Range(float minInclusive, float maxInclusive);

private:
    std::mt19937_64 engine_;
};

}  // namespace pool::platform
