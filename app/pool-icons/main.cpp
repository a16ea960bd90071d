// pool-icons FOLDER: writes FOLDER/icon-192.png and FOLDER/icon-512.png, the
// eight ball on the table's cloth green, for the web app manifest.
#include <cstdio>
#include <string>

#include "assets/BallIcons.h"
#include "backends/sdl/ScreenshotWriter.h"

namespace {

pool::platform::Image Icon(int size) {
    // The ball is asked for at three quarters of the side and then centred: for 192 that is 144,
    // which leaves a margin of 24 on each side.
    pool::platform::Image ball = pool::assets::MakeNumberedBallIcon(8, size * 3 / 4);
    pool::platform::Image icon{size, size, std::vector<uint8_t>(static_cast<size_t>(size) * size * 4)};
    const uint8_t cloth[3] = {0x0b, 0x6e, 0x4f};
    const int offset = (size - ball.width) / 2;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            uint8_t* out = &icon.rgba[(static_cast<size_t>(y) * size + x) * 4];
            float alpha = 0;
            const uint8_t* in = nullptr;
            int bx = x - offset, by = y - offset;
            // Outside the ball's image alpha stays 0 and the source pointer null, so the pixel is
            // plain cloth.
            if (bx >= 0 && by >= 0 && bx < ball.width && by < ball.height) {
                in = &ball.rgba[(static_cast<size_t>(by) * ball.width + bx) * 4];
                alpha = in[3] / 255.0f;
            }
            // Blends the ball over the cloth by its alpha. The cast truncates, so adding 0.5
            // rounds to nearest: 133.4 gives 133 and 133.6 gives 134.
            for (int c = 0; c < 3; ++c)
                out[c] = static_cast<uint8_t>(cloth[c] * (1 - alpha) + (in ? in[c] : 0) * alpha + 0.5f);
            out[3] = 255;
        }
    return icon;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: pool-icons FOLDER\n");
        return 2;
    }
    for (int size : {192, 512}) {
        std::string path = std::string(argv[1]) + "/icon-" + std::to_string(size) + ".png";
        std::string error;
        // The first failure ends the run with 4; a 192 icon already written stays if 512 fails.
        if (!pool::sdl::ScreenshotWriter::WritePng(Icon(size), path, &error)) {
            std::fprintf(stderr, "pool-icons: %s: %s\n", path.c_str(), error.c_str());
            return 4;
        }
        std::printf("%s\n", path.c_str());
    }
    return 0;
}
