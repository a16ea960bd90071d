/*
 * Checks that a picture's pixel buffer matches its dimensions, then hands it to stb_image_write as
 * 8-bit RGBA.
 */
#include "backends/sdl/ScreenshotWriter.h"

#include <stb_image_write.h>

namespace pool::sdl {

bool ScreenshotWriter::WritePng(const platform::Image& image, const std::string& path, std::string* error) {
    // Four bytes a pixel: 1280x720 needs exactly 3686400. stb takes no buffer length, so it would
    // read past the end of a shorter one.
    if (image.width <= 0 || image.height <= 0 ||
        image.rgba.size() != static_cast<size_t>(image.width) * image.height * 4) {
        if (error) *error = "picture is empty or its pixels do not match its size";
        return false;
    }
    if (!stbi_write_png(path.c_str(), image.width, image.height, 4, image.rgba.data(), image.width * 4)) {
        if (error) *error = "cannot write " + path;
        return false;
    }
    return true;
}

}  // namespace pool::sdl
