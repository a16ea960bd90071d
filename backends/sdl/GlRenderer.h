#pragma once
// The OpenGL renderer (GL 3.3 core or GLES 3.0). Where the device can afford
// multisampling it draws a frame into its own multisampled target, resolves
// it, and copies it to the window's back buffer; on a software rasteriser it
// draws straight into the window's back buffer. The window then swaps.
// ReadPixels works before or after the swap: it reads the resolved frame, or
// draws the last frame again off screen when it went straight to the window.
//
// The still layer (the table's body: see platform::MeshDraw::still) is drawn
// once into a target of its own, colour and depth, and kept; each frame copies
// it with one blit and draws only the moving parts and the UI over it. It is
// drawn again when the camera, the size, a still draw or one of its textures
// changes (StillLayer). Only without multisampling (GLES cannot blit into a
// multisampled target; a GPU draws the table cheaply). POOL_STILL_LAYER=0
// turns the keeping off. POOL_STILL_UPSIDE_DOWN=1 (desktop GL) draws the
// layer upside down, as Mesa holds the window, so that its copy is a plain
// memory copy (GlTarget): half the processor time a frame, but on this
// thread, and fewer frames a second on a quiet machine.
//
// A frame is drawn again only where it differs from the last (ChangedArea):
// in each changed box the still layer is copied back (a menu: its clear) and
// the moving parts and the UI that reach the box are drawn, scissored to it.
// It is drawn straight into a window that keeps its pixels between frames
// (SetWindowKeepsPixels: a browser canvas that preserves its drawing buffer);
// any other window, whose back buffer is undefined after a swap, is given a
// copy (colour only) of the renderer's own kept frame. When the changed boxes
// cover half the screen or more, or the layer, the size or a texture changed,
// the whole frame is drawn. POOL_CHANGED_PARTS=0 draws every frame whole,
// straight into the window.
//
// Opaque geometry is drawn without blending; translucent meshes, sprites,
// lines and UI blend (premultiplied alpha). Flat-faced meshes (boxes, quads,
// discs) are lit per vertex by a cheaper program; spheres per pixel, and a
// uniformly scaled sphere (a ball) as one quad whose pixels find the sphere.
// A rounded UI quad is drawn in pieces: its inside, where every pixel is
// fully covered, plain (or as a clear when opaque and untextured), and only
// its corners and edges by the program that works out the rounded outline.
//
// Camera convention: looking straight down -y, screen right is world +x and
// screen up is world +z; pixels have their origin bottom-left.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "backends/sdl/ChangedArea.h"
#include "backends/sdl/Font.h"
#include "backends/sdl/GlApi.h"
#include "backends/sdl/GlTarget.h"
#include "backends/sdl/StillLayer.h"
#include "backends/sdl/TextLayout.h"
#include "platform/Renderer.h"

namespace pool::sdl {

class GlRenderer : public platform::Renderer {
public:
    // The two DejaVu faces the renderer draws text with. Needs no GL context.
    // Their glyphs are rasterised as texts first show them (each frame makes
    // the new glyphs of its texts and uploads the atlas rows they changed).
    struct Faces {
        std::unique_ptr<Font> regular, bold;
        std::string error;  // why a face is missing
    };
    static Faces LoadFaces();

    // Needs a current GL context. `drawableSize` gives the window's size in
    // pixels each frame. Null with a reason in `error` when the shaders, the
    // render target or the DejaVu fonts cannot be had. Without `faces` it loads them.
    static std::unique_ptr<GlRenderer> Create(std::function<Vector2()> drawableSize, bool gles,
                                              std::string* error);
    static std::unique_ptr<GlRenderer> Create(std::function<Vector2()> drawableSize, bool gles, Faces faces,
                                              std::string* error);
    ~GlRenderer() override;

    platform::TextureId CreateTexture(const platform::Image& image) override;
    void DestroyTexture(platform::TextureId texture) override;
    void Render(const platform::DrawList& list) override;
    float MeasureText(std::string_view text, float fontSize, bool bold = false) const override;
    bool ReadPixels(platform::Image& out) override;

    // Screen pixel (y up) where a world point appears for `camera` on a screen of `screen` pixels.
    static Vector2 WorldToScreen(const platform::CameraDraw& camera, Vector2 screen, Vector3 world);
    // World point at height 0 under a screen pixel (y up).
    static Vector3 ScreenToWorld(const platform::CameraDraw& camera, Vector2 screen, Vector2 pixel);

    // Samples per pixel for a device: 4, none on a software rasteriser (Mesa's
    // llvmpipe or softpipe, SwiftShader), `override` (POOL_MSAA_SAMPLES) when
    // set; never above `maxSamples`.
    static int ChooseMsaaSamples(std::string_view glRenderer, const char* override, int maxSamples);

    int MsaaSamples() const { return samples; }
    bool DrawsToWindow() const { return drawToWindow; }
    // Off, every frame draws every part (the picture must be the same).
    void SetKeepsStillLayer(bool keep);
    bool KeepsStillLayer() const { return keepStill; }
    // On desktop GL: the kept layer held upside down, copied row for row (GlTarget).
    void SetStillLayerUpsideDown(bool upsideDown) {
        stillUpsideDown = upsideDown && !gles;
        stillLayer.Forget();
    }
    bool StillLayerUpsideDown() const { return stillUpsideDown; }
    // Off, balls are drawn as tessellated spheres (to compare the two pictures).
    void SetBallsAsQuads(bool quads) { ballsAsQuads = quads, windowHolds = WindowPicture::unknown; }
    // Off, a rounded quad is drawn whole by the rounded program (to compare
    // with its pieces: plain inside, rounded corners and edges).
    void SetRoundedQuadsInPieces(bool pieces) { roundedInPieces = pieces, windowHolds = WindowPicture::unknown; }
    // Off, a UI-only frame clears to the camera's colour and draws its backdrop
    // and the translucent band over it as quads (to compare with the clears).
    void SetFoldsBackdropIntoClear(bool fold) { foldBackdrop = fold, windowHolds = WindowPicture::unknown; }
    // The window's back buffer still holds the last frame when the next one
    // starts (its platform says so): frames are then drawn straight into it,
    // again only where they changed, rather than into the kept frame.
    void SetWindowKeepsPixels(bool keeps);
    // Pixels the last frame drew (into the window or the kept frame): all of
    // them, or its changed boxes'; the kept frame's copy into the window aside.
    int64_t PixelsDrawnLastFrame() const { return pixelsDrawn; }
    int ChangedBoxesLastFrame() const { return changedBoxes; }
    // Times the still layer has been drawn into its target since creation.
    int StillLayerDrawsSoFar() const { return stillLayerDraws; }
    // Mesh draws of the last frame made with blending off.
    int OpaqueMeshDrawsLastFrame() const { return opaqueMeshDraws; }
    int DrawCallsLastFrame() const { return drawCalls; }
    const Font& RegularFont() const { return *regular; }
    const Font& BoldFont() const { return *bold; }

private:
    GlRenderer() = default;
    // Which draws a pass takes: all, the kept still layer, or all but it.
    enum class Layer { all, still, moving };
    static bool InLayer(bool kept, Layer layer) { return layer == Layer::all || kept == (layer == Layer::still); }

    bool Init(bool gles, Faces faces, std::string* error);
    // False only when the still layer cannot be copied into the window (its
    // depth format differs); nothing usable is drawn then.
    bool DrawFrame(const platform::DrawList& list, GLuint framebuffer, int width, int height);
    // The still layer's target at this size (upside down while the driver can).
    bool EnsureStillTarget(int width, int height);
    // Binds `framebuffer`; clears colour (and depth when `depth`) when `clear` is given.
    void BeginPass(GLuint framebuffer, int width, int height, const Color* clear, bool depth = true);
    // The window already shows `lastList`: draws only the changed boxes and
    // returns true, or false when the whole frame is cheaper. Each box starts
    // from the kept layer's pixels, or for a UI-only frame (`uiClear`) from
    // its clear and the UI draws before `firstUi` that went into it.
    bool DrawChangedParts(GLuint framebuffer, const platform::DrawList& list, const float* viewProjection, Vector2 screen,
                          const Color* uiClear = nullptr, size_t firstUi = 0);
    // While one changed box is drawn: true for a draw that cannot reach it.
    bool Misses(const PixelBox& footprint) const { return !footprint.Overlaps(*drawOnly); }
    // The box a text's glyphs cover (laid out here, or as `block` laid it out).
    PixelBox TextFootprint(const platform::UiDraw& text) const;
    PixelBox TextFootprint(const platform::UiDraw& text, const TextBlock& block) const;
    void DrawWorld(const platform::DrawList& list, const float* viewProjection, Layer layer);
    void DrawMeshes(const platform::DrawList& list, const float* viewProjection, Layer layer);
    void DrawSprites(const platform::DrawList& list, const float* viewProjection, Layer layer);
    void DrawLines(const platform::DrawList& list, const float* viewProjection);
    size_t StartUi(const platform::DrawList& list, Vector2 screen, Color& clear) const;
    // The UI draws from `first` on.
    void DrawUi(const platform::DrawList& list, Vector2 screen, size_t first);
    void DrawText(const platform::UiDraw& text, Vector2 screen);
    struct UiPiece {
        float x0, y0, x1, y1;  // the quad's own pixels, from its bottom-left corner
    };
    struct Program;
    // Scissors to the draw's clip (and the changed box being drawn); an empty
    // scissor when the two do not meet.
    void ApplyClip(const platform::UiDraw& d);
    void ClearRectangle(const platform::Rect& rect, const platform::Rect& clip, Color color);
    void SetUiUniforms(Program& ui, const platform::UiDraw& d, Vector2 screen);
    void DrawUiPieces(Program& ui, const platform::UiDraw& d, Vector2 screen, const UiPiece* pieces, int count);
    void DrawRoundedInPieces(const platform::UiDraw& d, Vector2 screen);
    void MakeGlyphsFor(const platform::DrawList& list);
    void BindTexture(platform::TextureId texture);

    struct Mesh {
        GLuint vao = 0, vbo = 0, ibo = 0;
        GLsizei indexCount = 0;
    };
    struct Program {
        GLuint id = 0;
        std::unordered_map<std::string, GLint> uniforms;
        GLint operator[](const char* name);
    };

    std::function<Vector2()> drawableSize;
    std::unique_ptr<Font> regular, bold;
    GLuint regularAtlas = 0, boldAtlas = 0, whiteTexture = 0;
    Mesh meshes[4];
    Mesh streamQuad;  // UI corner quad
    GLuint streamVao = 0, streamVbo = 0;  // lines and text, rebuilt per draw
    Program meshProgram, flatProgram, ballProgram, spriteProgram, textProgram;
    // plain, rounded corners, rounded and filled, plain without a texture
    Program uiProgram, roundedUiProgram, filledUiProgram, untexturedUiProgram;
    // The frame's own target (multisampled, or plain for ReadPixels), its
    // resolved copy, the kept still layer, and the kept frame a window that
    // does not keep its pixels is given a copy of; all with the window's depth format.
    GlTarget target, resolved, stillTarget, frameTarget;
    StillLayer stillLayer;
    GLenum depthFormat = GL_DEPTH_COMPONENT24;
    int samples = 0;
    int windowDepthBits = 0, windowStencilBits = 0;
    bool hasFrame = false;
    bool drawToWindow = false;
    bool windowCopyChecked = false;
    bool otherDepthTried = false;
    bool keepStill = true;
    bool stillUpsideDown = false;  // the layer's target is upside down (GlTarget)
    bool gles = false;
    bool ballsAsQuads = true;
    bool roundedInPieces = true;
    bool foldBackdrop = true;
    int stillLayerDraws = 0;
    bool windowKeepsPixels = false;
    bool changedPartsOnly = true;
    // What the window holds: lastList's picture drawn over the kept layer, or
    // over the clear (UI only), or nothing a frame may build on.
    enum class WindowPicture { unknown, overLayer, uiOnly };
    WindowPicture windowHolds = WindowPicture::unknown;
    const PixelBox* drawOnly = nullptr;  // the changed box being drawn, if any
    platform::CameraDraw frameCamera;
    Vector2 frameScreen;
    int64_t pixelsDrawn = 0;
    int changedBoxes = 0;
    // Without an offscreen target: the last frame drawn into the window, to draw again for ReadPixels.
    platform::DrawList lastList;
    int frameWidth = 0, frameHeight = 0;
    int drawCalls = 0, opaqueMeshDraws = 0;
};

}  // namespace pool::sdl
