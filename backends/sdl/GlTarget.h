#pragma once
// An offscreen framebuffer of the renderer's: an RGBA8 colour and a depth
// renderbuffer of one size, sample count and depth format. Two targets made
// alike can be copied into each other, colour and depth, with one blit; one
// made with the window's depth format can be copied into the window.
//
// An upside-down target (desktop GL, no multisampling) holds its picture as
// Mesa holds a window's: rows top to bottom, bytes blue, green, red, alpha.
// Copying an ordinary target into the window turns it over and reorders its
// bytes, which Mesa's software rasteriser does by drawing a textured quad over
// the whole screen, colour and depth each (about 8 ms of processor time for
// 1280x720); an upside-down one is copied row for row, a plain memory copy
// (a fifth of a millisecond). What is drawn into it must be drawn upside down
// (see FlipVertically); CopyInto turns it the right way up.
// Needs a current GL context; Destroy before the context goes.
#include "backends/sdl/GlApi.h"

namespace pool::sdl {

struct GlTarget {
    GLuint fbo = 0, color = 0, depth = 0;  // colour: a renderbuffer, or a texture when upside down
    int width = 0, height = 0, samples = 0;
    GLenum depthFormat = 0;
    bool upsideDown = false;

    // Makes the target `width` x `height` (re-allocating only when something
    // differs); false when GL cannot make it complete. `upsideDown` needs
    // desktop GL and no samples.
    bool Ensure(int width, int height, int samples, GLenum depthFormat, bool upsideDown = false);
    void Destroy();
    // Copies colour (and depth when `withDepth`) into `framebuffer` (0: the
    // window) at the same size, the right way up, and leaves `framebuffer` bound.
    void CopyInto(GLuint framebuffer, bool withDepth) const;
    // Copies the pixels [x0, x1) x [y0, y1) (from the bottom-left), colour and
    // depth, into the same place of `framebuffer`, and leaves it bound.
    void CopyPartInto(GLuint framebuffer, int x0, int y0, int x1, int y1) const;
};

// Turns a column-major view-projection matrix so that it draws upside down
// (for an upside-down target).
void FlipVertically(float viewProjection[16]);

// The depth format of the window's depth and stencil bits (`floating`: its
// depth is a float; `gles`: the context is GLES, which lacks 32-bit integer
// depth), so that a target made with it can copy its depth into the window.
// A window with no depth or an unmatched one gets 24 bits.
GLenum DepthFormatFor(int depthBits, int stencilBits, bool floating, bool gles);

}  // namespace pool::sdl
