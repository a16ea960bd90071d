#include "backends/sdl/GlRenderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <set>

#include "assets/AssetLibrary.h"
#include "assets/ShowcaseScene.h"
#include "backends/sdl/ScreenshotWriter.h"
#include "backends/sdl/SdlWindow.h"

namespace pool::sdl {
namespace {

bool DisplayAvailable() {
    return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY") || std::getenv("SDL_VIDEODRIVER");
}

struct Pixel {
    int r, g, b;
};

Pixel At(const platform::Image& image, Vector2 screenPoint) {
    int x = std::clamp(static_cast<int>(screenPoint.x), 0, image.width - 1);
    int y = std::clamp(image.height - 1 - static_cast<int>(screenPoint.y), 0, image.height - 1);
    const uint8_t* p = &image.rgba[(static_cast<size_t>(y) * image.width + x) * 4];
    return {p[0], p[1], p[2]};
}

// One window, renderer and uploaded asset set for the whole suite.
class GlRendererTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!DisplayAvailable()) return;
        WindowOptions options;
        options.vsync = false;
        window = SdlWindow::Create(options, &error).release();
        if (!window) return;
        renderer = GlRenderer::Create([] { return window->ScreenSize(); }, window->IsGles(), &error).release();
        if (!renderer) return;
        library = new assets::AssetLibrary();
        library->UploadTextures(*renderer);
    }
    static void TearDownTestSuite() {
        delete library;
        delete renderer;
        delete window;
        library = nullptr;
        renderer = nullptr;
        window = nullptr;
    }
    void SetUp() override {
        if (!DisplayAvailable())
            GTEST_SKIP() << "no display: run under xvfb-run -a -s '-screen 0 1280x720x24' to draw";
        ASSERT_NE(window, nullptr) << error;
        ASSERT_NE(renderer, nullptr) << error;
        window->MakeCurrent();
    }
    platform::Image Draw(const platform::DrawList& list) {
        renderer->Render(list);
        window->SwapBuffers();
        platform::Image image;
        EXPECT_TRUE(renderer->ReadPixels(image));
        return image;
    }
    Vector2 Screen() const { return window->ScreenSize(); }

    static inline SdlWindow* window = nullptr;
    static inline GlRenderer* renderer = nullptr;
    static inline assets::AssetLibrary* library = nullptr;
    static inline std::string error;
};

TEST_F(GlRendererTest, ShowcaseTableIsDrawnWithClothBallsAndHud) {
    assets::Showcase showcase = assets::BuildShowcase(*library, Screen());
    platform::Image image = Draw(showcase.list);
    std::string path = std::string(POOL_TEST_OUTPUT_DIR) + "/showcase.png";
    ASSERT_TRUE(ScreenshotWriter::WritePng(image, path, &error)) << error;
    std::printf("showcase written to %s (%dx%d, %d samples, %d draw calls)\n", path.c_str(), image.width,
                image.height, renderer->MsaaSamples(), renderer->DrawCallsLastFrame());

    std::set<uint32_t> colours;
    for (size_t i = 0; i < image.rgba.size(); i += 4)
        colours.insert(image.rgba[i] << 16 | image.rgba[i + 1] << 8 | image.rgba[i + 2]);
    EXPECT_GT(colours.size(), 3000u);

    const platform::CameraDraw& camera = showcase.list.camera;
    Pixel cloth = At(image, GlRenderer::WorldToScreen(camera, Screen(), showcase.clothSamplePoint));
    const Color expected = assets::kShowcaseClothColor;
    EXPECT_NEAR(cloth.r, expected.r * 255, 40);
    EXPECT_NEAR(cloth.g, expected.g * 255, 40);
    EXPECT_NEAR(cloth.b, expected.b * 255, 40);
    EXPECT_GT(cloth.g, cloth.r + 50);

    // The yellow one ball at the rack's apex, away from its number disc.
    Pixel one = At(image, GlRenderer::WorldToScreen(camera, Screen(), {4.5f - 0.18f, 0.25f, 0}));
    EXPECT_GT(one.r, 150);
    EXPECT_GT(one.g, 100);
    EXPECT_LT(one.b, 90);

    // The turn ring's filled quarter is green, the rest of the ring is not.
    Vector2 ring = showcase.turnRingCentre;
    float radius = 36.0f * Screen().y / 720.0f;
    Pixel filled = At(image, ring + Vector2{radius * 0.7071f, radius * 0.7071f});
    Pixel empty = At(image, ring + Vector2{-radius * 0.7071f, -radius * 0.7071f});
    EXPECT_GT(filled.g, filled.r + 80);
    EXPECT_LT(empty.g, empty.r + 40);
}

TEST_F(GlRendererTest, RadialFillOfAQuarterCoversOneQuarterOfTheRing) {
    struct Case {
        bool clockwise;
        int filledQuadrant;  // 0 top right, 1 bottom right, 2 bottom left, 3 top left
    } cases[] = {{true, 0}, {false, 3}};
    for (const Case& c : cases) {
        platform::DrawList list;
        list.camera.clearColor = Color::Black();
        Vector2 centre = Screen() * 0.5f;
        platform::UiDraw ring;
        ring.rect = {centre.x - 200, centre.y - 200, 400, 400};
        ring.texture = library->Texture("ring");
        ring.color = Color::Red();
        ring.fill = platform::FillMethod::radial360;
        ring.fillAmount = 0.25f;
        ring.fillClockwise = c.clockwise;
        list.ui.push_back(ring);
        platform::Image image = Draw(list);
        int lit[4] = {0, 0, 0, 0}, samples[4] = {0, 0, 0, 0};
        for (int degrees = 0; degrees < 360; degrees += 3) {
            if (degrees % 90 < 6 || degrees % 90 > 84) continue;  // stay off the quadrant edges
            float a = degrees * kDeg2Rad;  // clockwise from the top
            Vector2 p = centre + Vector2{std::sin(a), std::cos(a)} * 176;
            int quadrant = degrees / 90;
            ++samples[quadrant];
            lit[quadrant] += At(image, p).r > 128;
        }
        for (int q = 0; q < 4; ++q)
            EXPECT_EQ(lit[q], q == c.filledQuadrant ? samples[q] : 0) << "clockwise " << c.clockwise << " quadrant " << q;
    }
}

TEST_F(GlRendererTest, MeasuredTextWidthMatchesTheDrawnInk) {
    // Ink left and right of `text` drawn left-aligned at x = 100.
    auto inkOf = [&](const std::string& text, bool bold) {
        platform::DrawList list;
        list.camera.clearColor = Color::Black();
        platform::UiDraw d;
        d.kind = platform::UiDraw::Kind::text;
        d.rect = {100, 300, 1100, 100};
        d.text = text;
        d.fontSize = 64;
        d.bold = bold;
        list.ui.push_back(d);
        platform::Image image = Draw(list);
        int left = image.width, right = -1;
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x)
                if (image.rgba[(static_cast<size_t>(y) * image.width + x) * 4] > 100) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
        return std::pair<int, int>{left, right};
    };
    for (bool bold : {false, true}) {
        // Same first and last letters, so the side bearings cancel out.
        auto [shortLeft, shortRight] = inkOf("Pool", bold);
        auto [longLeft, longRight] = inkOf("Pool Eight-Ball Pool", bold);
        float grown = renderer->MeasureText("Pool Eight-Ball Pool", 64, bold) - renderer->MeasureText("Pool", 64, bold);
        EXPECT_EQ(shortLeft, longLeft);
        EXPECT_NEAR(shortLeft, 100, 8) << "bold " << bold;
        EXPECT_NEAR(longRight - shortRight, grown, 2.0f) << "bold " << bold;
        EXPECT_NEAR(longRight + 1 - longLeft, renderer->MeasureText("Pool Eight-Ball Pool", 64, bold), 0.2f * 64);
    }
}

TEST_F(GlRendererTest, ReadPixelsReturnsRowsTopToBottom) {
    platform::DrawList list;
    list.camera.clearColor = Color::Black();
    platform::UiDraw top;
    top.rect = {0, Screen().y / 2, Screen().x, Screen().y / 2};  // upper half (y up)
    top.color = Color::Red();
    list.ui.push_back(top);
    platform::Image image = Draw(list);
    ASSERT_EQ(image.width, static_cast<int>(Screen().x));
    EXPECT_EQ(image.rgba[0], 255);  // first row: red
    size_t last = (static_cast<size_t>(image.height - 1) * image.width) * 4;
    EXPECT_EQ(image.rgba[last], 0);  // last row: the clear colour
    EXPECT_EQ(image.rgba[3], 255);
}

TEST_F(GlRendererTest, GlesContextDrawsTheSameShowcase) {
    platform::Image desktop = Draw(assets::BuildShowcase(*library, Screen()).list);
    platform::Image es;
    {
        WindowOptions options;
        options.gles = true;
        options.vsync = false;
        std::string why;
        auto esWindow = SdlWindow::Create(options, &why);
        ASSERT_NE(esWindow, nullptr) << why;
        EXPECT_TRUE(esWindow->IsGles());
        SdlWindow* w = esWindow.get();
        auto esRenderer = GlRenderer::Create([w] { return w->ScreenSize(); }, true, &why);
        ASSERT_NE(esRenderer, nullptr) << why;
        assets::AssetLibrary esAssets;
        esAssets.UploadTextures(*esRenderer);
        esRenderer->Render(assets::BuildShowcase(esAssets, w->ScreenSize()).list);
        ASSERT_TRUE(esRenderer->ReadPixels(es));
    }
    window->MakeCurrent();
    ASSERT_EQ(es.rgba.size(), desktop.rgba.size());
    double difference = 0;
    for (size_t i = 0; i < es.rgba.size(); ++i) difference += std::abs(int(es.rgba[i]) - int(desktop.rgba[i]));
    EXPECT_LT(difference / es.rgba.size(), 1.0);
}

TEST(GlRendererCamera, WorldAndScreenPointsConvertBothWays) {
    platform::CameraDraw camera;
    camera.position = {1, 10, -2};
    camera.halfHeight = 6;
    Vector2 screen{1280, 720};
    Vector2 p = GlRenderer::WorldToScreen(camera, screen, {4, 0, 1});
    EXPECT_NEAR(p.x, 640 + 3 * 60, 1e-3f);
    EXPECT_NEAR(p.y, 360 + 3 * 60, 1e-3f);
    Vector3 back = GlRenderer::ScreenToWorld(camera, screen, p);
    EXPECT_NEAR(back.x, 4, 1e-4f);
    EXPECT_NEAR(back.z, 1, 1e-4f);
}

}  // namespace
}  // namespace pool::sdl
