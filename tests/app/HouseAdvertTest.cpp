#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <cstdlib>
#include <string>

#include "backends/ads/HouseAds.h"
#include "tests/app/GameRun.h"

namespace pool::apptest {
namespace {

constexpr int kWidth = 1280;  // window pixels
constexpr int kHeight = 720;

struct Rgb {
    int r = 0, g = 0, b = 0;
};

// The pixel at (x, y) from the top-left of a PNG; false when it cannot be read.
bool PixelAt(const std::string& path, int x, int y, Rgb& out) {
    int w = 0, h = 0, channels = 0;
    unsigned char* data = stbi_load(path.c_str(), &w, &h, &channels, 3);
    if (!data) return false;
    bool inside = x >= 0 && y >= 0 && x < w && y < h;
    if (inside) {
        const unsigned char* p = data + 3 * (static_cast<size_t>(y) * w + x);
        out = {p[0], p[1], p[2]};
    }
    stbi_image_free(data);
    return inside;
}

bool Near(Rgb a, uint32_t hex) {
    constexpr int kStep = 28;  // of 255 per channel
    return std::abs(a.r - static_cast<int>(hex >> 16 & 0xFF)) <= kStep &&
           std::abs(a.g - static_cast<int>(hex >> 8 & 0xFF)) <= kStep &&
           std::abs(a.b - static_cast<int>(hex & 0xFF)) <= kStep;
}

// A text in the script language's quotes.
std::string ScriptText(const std::string& s) {
    std::string out = "\"";
    for (char c : s) out += c == '"' || c == '\\' ? std::string("\\") + c : std::string(1, c);
    return out + "\"";
}

int Brightness(Rgb c) { return c.r + c.g + c.b; }

// Top-left pixel of the middle of a rectangle given in pixels with y up.
void Middle(platform::Rect r, int screenHeight, int& x, int& y) {
    x = static_cast<int>(r.x + r.width * 0.5f);
    y = screenHeight - static_cast<int>(r.y + r.height * 0.5f);
}

TEST(HouseAdvert, SecondEntryOfMainShowsTheCardOnTopAndItBlocksTheMenuUntilClosed) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "no display: run the suite under xvfb-run to open the game window";
    std::filesystem::path dir = FreshFolder("house_advert");
    std::string first = (dir / "main_first.png").string();
    std::string second = (dir / "main_second.png").string();
    // The close control in the script's 1920x1080 points, from the top-left.
    ads::HouseAds geometry;
    int closeX = 0, closeY = 0;
    Middle(geometry.CloseRect({1920.0f, 1080.0f}), 1080, closeX, closeY);
    // The consent scene starts the first load; "Main" is reached before it
    // has finished, so the first entry shows nothing and asks for another.
    std::string script = "click \"Accept Button\"\n"
                         "wait until scene Login timeout 5\n"
                         "click \"Username Input\"\n"
                         "type \"Ann\"\n"
                         "click \"Offline Button\"\n"
                         "wait until scene Main timeout 5\n"
                         "wait 3 frames\n"
                         "screenshot " + ScriptText(first) + "\n"
                         "wait 2 seconds\n"
                         "click \"Play Computer Button\"\n"
                         "wait until scene \"AI Lobby\" timeout 5\n"
                         "click Back\n"
                         "wait until scene Main timeout 5\n"
                         "wait 3 frames\n"
                         "screenshot " + ScriptText(second) + "\n"
                         "click \"Play Computer Button\"\n"
                         "wait 0.5 seconds\n"
                         "expect scene Main\n"
                         "press " + std::to_string(closeX) + " " + std::to_string(closeY) + "\n"
                         "release\n"
                         "click \"Play Computer Button\"\n"
                         "wait until scene \"AI Lobby\" timeout 2\n";
    GameRun run = RunGame("--fixed-dt --size " + std::to_string(kWidth) + "x" + std::to_string(kHeight) +
                          " --profile " + Quote((dir / "profile").string()) + " --script " +
                          Quote(WriteFile(dir / "advert.script", script).string()));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("Interstitial is not ready yet"), std::string::npos) << run.output;

    Vector2 screen{static_cast<float>(kWidth), static_cast<float>(kHeight)};
    int x = 0, y = 0;
    Rgb before, after;
    // The close control's red disc, left of its white cross.
    platform::Rect close = geometry.CloseRect(screen);
    Middle(close, kHeight, x, y);
    x = static_cast<int>(close.x + close.width * 0.2f);
    ASSERT_TRUE(PixelAt(first, x, y, before)) << first;
    ASSERT_TRUE(PixelAt(second, x, y, after)) << second;
    EXPECT_FALSE(Near(before, 0xD9534F));
    EXPECT_TRUE(Near(after, 0xD9534F)) << after.r << " " << after.g << " " << after.b;
    // The card's gold edge, just left of the card.
    platform::Rect card = geometry.CardRect(screen);
    ASSERT_TRUE(PixelAt(second, static_cast<int>(card.x) - 2, kHeight / 2, after));
    EXPECT_TRUE(Near(after, 0xF4C542)) << after.r << " " << after.g << " " << after.b;
    // Outside the card the menu is shaded.
    ASSERT_TRUE(PixelAt(first, 20, kHeight - 20, before));
    ASSERT_TRUE(PixelAt(second, 20, kHeight - 20, after));
    EXPECT_LT(Brightness(after) * 2, Brightness(before));
}

}  // namespace
}  // namespace pool::apptest
