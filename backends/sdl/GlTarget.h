#pragma once
// An offscreen framebuffer of the renderer's: an RGBA8 colour and a depth
// renderbuffer of one size, sample count and depth format. Two targets made
// alike can be copied into each other, colour and depth, with one blit; one
// made with the window's depth format can be copied into the window.
// Needs a current GL context; Destroy before the context goes.
#include "backends/sdl/GlApi.h"

namespace pool::sdl {

struct GlTarget {
    GLuint fbo = 0, color = 0, depth = 0;
    int width = 0, height = 0, samples = 0;
    GLenum depthFormat = 0;

    // Makes the target `width` x `height` (re-allocating only when something
    // differs); false when GL cannot make it complete.
    bool Ensure(int width, int height, int samples, GLenum depthFormat);
    void Destroy();
    // Copies colour (and depth when `withDepth`) into `framebuffer` (0: the
    // window) at the same size, and leaves `framebuffer` bound.
    void CopyInto(GLuint framebuffer, bool withDepth) const;
};

// The depth format of the window's depth and stencil bits (`floating`: its
// depth is a float; `gles`: the context is GLES, which lacks 32-bit integer
// depth), so that a target made with it can copy its depth into the window.
// A window with no depth or an unmatched one gets 24 bits.
GLenum DepthFormatFor(int depthBits, int stencilBits, bool floating, bool gles);

}  // namespace pool::sdl
