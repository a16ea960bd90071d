#pragma once
// Small measurements of generated pictures shared by the asset tests.
#include <cstdint>
#include <cstdlib>
#include <set>

#include "platform/Renderer.h"

namespace pool::assets::test {

// Distinct RGBA values among pixels that are not fully transparent.
inline size_t DistinctColours(const platform::Image& image) {
    std::set<uint32_t> seen;
    for (size_t i = 0; i + 3 < image.rgba.size(); i += 4) {
        if (image.rgba[i + 3] == 0) continue;
        seen.insert(image.rgba[i] << 24 | image.rgba[i + 1] << 16 | image.rgba[i + 2] << 8 | image.rgba[i + 3]);
    }
    return seen.size();
}

// Share of pixels with any coverage.
inline double CoveredShare(const platform::Image& image) {
    size_t covered = 0;
    for (size_t i = 3; i < image.rgba.size(); i += 4) covered += image.rgba[i] > 0;
    return static_cast<double>(covered) / (image.rgba.size() / 4);
}

// Mean absolute channel difference of two same-sized pictures, 0..255.
inline double MeanDifference(const platform::Image& a, const platform::Image& b) {
    double sum = 0;
    for (size_t i = 0; i < a.rgba.size(); ++i) sum += std::abs(int(a.rgba[i]) - int(b.rgba[i]));
    return sum / a.rgba.size();
}

}  // namespace pool::assets::test
