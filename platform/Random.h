#pragma once
// Uniform random numbers. Game code never seeds; tests and tools may.
//
// The generator is std::mt19937_64, whose output the C++ standard fixes; the
// mapping of that output to ranges is our own code, because the standard
// library's distributions differ between implementations (libstdc++ natively,
// libc++ in the browser build). So one seed gives the same game everywhere.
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
