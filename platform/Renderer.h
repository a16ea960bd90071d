#pragma once
// Drawing. The engine gathers one DrawList a frame from its render and UI
// components and hands it to the renderer; the headless renderer ignores it.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/Color.h"
#include "common/Matrix4.h"
#include "common/Vector3.h"

namespace pool::platform {

using TextureId = uint32_t;  // 0 means none (plain colour)

// 8-bit RGBA pixels, rows top to bottom.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
};

struct Material {
    Color color = Color::White();
    TextureId texture = 0;
    float specular = 0.0f;  // 0 = matte cloth, 1 = polished ball
    bool unlit = false;
    bool operator==(const Material&) const = default;
};

// Unit meshes: a sphere of diameter 1, a cube of side 1, a quad of side 1 in
// the x-z plane facing +y, a disc of diameter 1 in the x-z plane facing +y.
enum class MeshKind { sphere, box, quad, disc };

// `still`: part of the still layer, what does not move while the camera stands
// still (the table's cloth, cushions, rails, pockets, markings). A renderer may
// draw the still layer once, keep it, and draw only the rest each frame; it
// draws it again whenever the camera, the screen or any still draw changes.
// Translucent meshes are drawn with the moving parts whatever their flag.
struct MeshDraw {
    MeshKind mesh = MeshKind::box;
    Matrix4 model;
    Material material;
    bool still = false;
    bool operator==(const MeshDraw&) const = default;
};

// A textured world quad (x-z plane facing +y), drawn after meshes in sort
// order. Still sprites (see MeshDraw) lie beneath every sprite that is not.
struct SpriteDraw {
    Matrix4 model;
    TextureId texture = 0;
    Color color = Color::White();
    int sortOrder = 0;
    bool still = false;
    bool operator==(const SpriteDraw&) const = default;
};

// A ribbon through world points, facing the camera (+y), `width` world units wide.
struct LineDraw {
    std::vector<Vector3> points;
    float width = 0.1f;
    Color color = Color::White();
    bool operator==(const LineDraw&) const = default;
};

struct Rect {
    float x = 0;  // left, screen pixels
    float y = 0;  // bottom, screen pixels (y up)
    float width = 0;
    float height = 0;
    bool Contains(Vector2 p) const {
        return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height;
    }
    bool operator==(const Rect&) const = default;
};

enum class FillMethod { none, horizontal, vertical, radial360 };
enum class TextAlign { left, center, right };
enum class TextVAlign { top, middle, bottom };

// One UI command; commands are drawn in list order (later on top).
struct UiDraw {
    enum class Kind { quad, text } kind = Kind::quad;
    Rect rect;          // screen rectangle
    float rotationDegrees = 0;  // about the rect's pivot (quads)
    Vector2 pivot = {0.5f, 0.5f};
    Color color = Color::White();
    TextureId texture = 0;
    FillMethod fill = FillMethod::none;
    float fillAmount = 1.0f;    // 0..1
    bool fillClockwise = true;  // radial: from the top, clockwise
    float cornerRadius = 0.0f;  // pixels; rounded panels and buttons
    // text
    std::string text;
    float fontSize = 32.0f;     // pixels
    TextAlign align = TextAlign::left;
    TextVAlign vAlign = TextVAlign::middle;
    bool wrap = false;
    bool bold = false;
    // scissor (scroll views); width 0 = none
    Rect clip;
    bool operator==(const UiDraw&) const = default;
};

// Orthographic camera looking straight down -y; `halfHeight` world units
// from the screen centre to its top edge.
struct CameraDraw {
    Vector3 position = {0, 10, 0};
    float halfHeight = 5.0f;
    Color clearColor = Color::Hex(0x10161C);
    bool operator==(const CameraDraw&) const = default;
};

struct DrawList {
    CameraDraw camera;
    std::vector<MeshDraw> meshes;
    std::vector<SpriteDraw> sprites;
    std::vector<LineDraw> lines;
    std::vector<UiDraw> ui;
    void Clear() {
        meshes.clear();
        sprites.clear();
        lines.clear();
        ui.clear();
    }
};

class Renderer {
public:
    virtual ~Renderer() = default;
    virtual TextureId CreateTexture(const Image& image) = 0;
    virtual void DestroyTexture(TextureId texture) = 0;
    virtual void Render(const DrawList& list) = 0;
    // Width of `text` in pixels at `fontSize` (layout, wrapping, fitting).
    virtual float MeasureText(std::string_view text, float fontSize, bool bold = false) const = 0;
    // Pixels of the last rendered frame; false when there is nothing to read.
    virtual bool ReadPixels(Image& out) = 0;
    // False for a renderer that never looks at a texture's pixels (the headless one): it is
    // given its textures without their pictures being made.
    virtual bool ShowsPixels() const { return true; }
};

}  // namespace pool::platform
