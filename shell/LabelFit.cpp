#include "shell/LabelFit.h"

#include <algorithm>
#include <vector>

#include "engine/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace pool {
namespace {

constexpr const char* kEllipsis = "...";

// Byte offsets of every code point start, plus the end.
std::vector<size_t> CodePointStarts(const std::string& s) {
    std::vector<size_t> starts;
    for (size_t i = 0; i < s.size(); ++i)
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) starts.push_back(i);
    starts.push_back(s.size());
    return starts;
}

}  // namespace

std::string LabelFit::Fit(const Text& label, const std::string& full, float widthPixels, float pixelSize,
                          bool keepEnd) {
    if (label.Measure(full, pixelSize) <= widthPixels) return full;
    std::vector<size_t> starts = CodePointStarts(full);
    size_t count = starts.size() - 1;
    auto shortened = [&](size_t keep) {
        if (keepEnd) return std::string(kEllipsis) + full.substr(starts[count - keep]);
        return full.substr(0, starts[keep]) + kEllipsis;
    };
    // Largest number of kept code points that still fits.
    size_t lo = 0, hi = count;
    while (lo < hi) {
        size_t mid = (lo + hi + 1) / 2;
        if (label.Measure(shortened(mid), pixelSize) <= widthPixels)
            lo = mid;
        else
            hi = mid - 1;
    }
    return shortened(lo);
}

void LabelFit::LateUpdate() {
    auto* label = gameObject().GetComponent<Text>();
    auto* rect = gameObject().GetComponent<RectTransform>();
    if (!label || !rect || label->text == lastFitted_) return;
    float ppu = rect->PixelsPerUnit();
    float smallest = std::min(label->minSize, label->fontSize) * ppu;
    float pixelSize = label->bestFit ? smallest : label->fontSize * ppu;
    label->text = Fit(*label, label->text, rect->ScreenRect().width, pixelSize, keepEnd);
    lastFitted_ = label->text;
}

}  // namespace pool
