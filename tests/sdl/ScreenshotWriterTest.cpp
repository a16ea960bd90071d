/*
 * Writes small pictures to PNG through ScreenshotWriter and checks the result from outside: one
 * test decodes the file with stb_image and compares bytes, the other expects a false return and an
 * error text.
 */
#include "backends/sdl/ScreenshotWriter.h"

#include <gtest/gtest.h>
#include <stb_image.h>

#include <string>

namespace pool::sdl {
namespace {

TEST(ScreenshotWriter, PngReadsBackWithTheSamePixels) {
    platform::Image image;
    image.width = 3;
    image.height = 2;
    for (int i = 0; i < 6; ++i) image.rgba.insert(image.rgba.end(), {uint8_t(i * 40), uint8_t(255 - i), 7, 255});
    std::string path = std::string(POOL_TEST_OUTPUT_DIR) + "/screenshot_writer_test.png";
    ASSERT_TRUE(ScreenshotWriter::WritePng(image, path));
    int w = 0, h = 0, n = 0;
    unsigned char* back = stbi_load(path.c_str(), &w, &h, &n, 4);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(w, 3);
    EXPECT_EQ(h, 2);
    // Four channels were requested from stbi_load, so the buffer holds 3 * 2 * 4 = 24 bytes.
    EXPECT_EQ(std::vector<uint8_t>(back, back + 24), image.rgba);
    stbi_image_free(back);
}

TEST(ScreenshotWriter, RefusesMalformedPicturesAndUnwritablePaths) {
    platform::Image bad;
    bad.width = 4;
    bad.height = 4;
    std::string error;
    // 4x4 needs 64 bytes but rgba is empty, so the picture itself must be refused.
    EXPECT_FALSE(ScreenshotWriter::WritePng(bad, "/tmp/never.png", &error));
    EXPECT_FALSE(error.empty());
    platform::Image good{1, 1, {1, 2, 3, 4}};
    EXPECT_FALSE(ScreenshotWriter::WritePng(good, "/no/such/folder/shot.png", &error));
    EXPECT_NE(error.find("/no/such/folder"), std::string::npos);
}

}  // namespace
}  // namespace pool::sdl
