#pragma once
// Saves pictures (screenshots, generated assets) as PNG files.
#include <string>

#include "platform/Renderer.h"

namespace pool::sdl {

class ScreenshotWriter {
public:
    // Writes `image` (RGBA, rows top to bottom) to `path`; false with the
    // reason in `error` when the picture is malformed or the file cannot be written.
    static bool WritePng(const platform::Image& image, const std::string& path, std::string* error = nullptr);
};

}  // namespace pool::sdl
