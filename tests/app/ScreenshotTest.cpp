#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <cstdlib>
#include <map>

#include "tests/app/GameRun.h"

namespace pool::apptest {
namespace {

struct Picture {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;  // 0xRRGGBB, rows top to bottom
    uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

bool Load(const std::string& path, Picture& out) {
    int channels = 0;
    unsigned char* data = stbi_load(path.c_str(), &out.width, &out.height, &channels, 3);
    if (!data) return false;
    out.pixels.resize(static_cast<size_t>(out.width) * out.height);
    for (size_t i = 0; i < out.pixels.size(); ++i)
        out.pixels[i] = (uint32_t{data[3 * i]} << 16) | (uint32_t{data[3 * i + 1]} << 8) | data[3 * i + 2];
    stbi_image_free(data);
    return true;
}

// Every channel within a small step of the other colour's.
bool Near(uint32_t a, uint32_t b) {
    constexpr int kStep = 28;  // of 255 per channel
    for (int shift : {0, 8, 16})
        if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > kStep) return false;
    return true;
}

TEST(Screenshot, TableSceneRendersToAPictureWithTheClothAcrossTheMiddle) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "no display: run the suite under xvfb-run to take a screenshot";
    std::filesystem::path dir = FreshFolder("screenshot");
    std::string png = (dir / "table.png").string();
    GameRun run = RunGame("--scene AI --size 1280x720 --frames 30 --seed 3 --profile " +
                          Quote((dir / "profile").string()) + " --screenshot " + Quote(png));
    ASSERT_EQ(run.exitCode, 0) << run.output;

    Picture picture;
    ASSERT_TRUE(Load(png, picture)) << "not a readable PNG: " << png;
    EXPECT_EQ(picture.width, 1280);
    EXPECT_EQ(picture.height, 720);
    std::map<uint32_t, size_t> counts;
    for (uint32_t p : picture.pixels) ++counts[p];
    // Balls, rails, labels and avatars give many colours; a blank frame has one.
    EXPECT_GT(counts.size(), 200u);
    // The table's middle is bare cloth (a woven texture, so near colours
    // count): it covers a large part of the picture and is unlike the
    // background in the corner.
    uint32_t cloth = picture.At(picture.width / 2, picture.height / 2);
    size_t clothLike = 0;
    for (uint32_t p : picture.pixels) clothLike += Near(p, cloth);
    EXPECT_GT(clothLike, picture.pixels.size() / 4) << std::hex << cloth;
    EXPECT_FALSE(Near(cloth, picture.At(2, picture.height - 3))) << std::hex << cloth;
    std::printf("screenshot: %zu colours, cloth near #%06x on %.0f%% of the picture\n", counts.size(), cloth,
                100.0 * clothLike / picture.pixels.size());
}

}  // namespace
}  // namespace pool::apptest
