/*
 * Manages an offscreen framebuffer and blits its contents into another one. Ensure allocates the
 * storage and records what it was made with; the copies and Destroy go by that record, so a copy
 * needs a successful Ensure first. The orientation flag decides whether colour is a texture or a
 * renderbuffer, and which way up the copies run.
 */
#include "backends/sdl/GlTarget.h"

namespace pool::sdl {

// Generates the GL names once and gives them new storage when a property changes. A target that GL
// finds incomplete keeps its names but records a size of 0 x 0, so the next call with a real size
// tries again instead of returning early. Re-allocating leaves framebuffer 0 bound.
bool GlTarget::Ensure(int w, int h, int s, GLenum format, bool turned) {
#if !defined(GL_BGRA)
    turned = false;  // GLES has no blue-first layout
#endif
    if (fbo && w == width && h == height && s == samples && format == depthFormat && turned == upsideDown)
        return true;
    // Destroy picks the delete call by the old flag, so it runs before the new one is stored. It
    // also zeroes fbo, which leads into the block below.
    if (fbo && turned != upsideDown) Destroy();  // the colour changes kind
    if (!fbo) {
        glGenFramebuffers(1, &fbo);
        if (turned) glGenTextures(1, &color);
        else glGenRenderbuffers(1, &color);
        glGenRenderbuffers(1, &depth);
    }
    if (turned) {
#if defined(GL_BGRA)
        // An unsized RGBA with blue-first bytes is what makes Mesa store
        // blue, green, red, alpha (a sized GL_RGBA8 is stored red first).
        glBindTexture(GL_TEXTURE_2D, color);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        glBindTexture(GL_TEXTURE_2D, 0);
#endif
    } else {
        glBindRenderbuffer(GL_RENDERBUFFER, color);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, s, GL_RGBA8, w, h);
    }
    glBindRenderbuffer(GL_RENDERBUFFER, depth);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, s, format, w, h);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    if (turned) glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color, 0);
    else glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
    bool packed = format == GL_DEPTH24_STENCIL8;
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, packed ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT,
                              GL_RENDERBUFFER, depth);
    bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    width = ok ? w : 0;
    height = ok ? h : 0;
    samples = s;
    depthFormat = format;
    upsideDown = turned;
    return ok;
}

void GlTarget::Destroy() {
    if (!fbo) return;
    glDeleteFramebuffers(1, &fbo);
    if (upsideDown) glDeleteTextures(1, &color);
    else glDeleteRenderbuffers(1, &color);
    glDeleteRenderbuffers(1, &depth);
    *this = GlTarget{};
}

// GL accepts a blit that includes depth only with GL_NEAREST.
void GlTarget::CopyInto(GLuint framebuffer, bool withDepth) const {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
    // Turned over again on the way: into Mesa's window that cancels out, and
    // the copy is row for row.
    glBlitFramebuffer(0, 0, width, height, 0, upsideDown ? height : 0, width, upsideDown ? 0 : height,
                      GL_COLOR_BUFFER_BIT | (withDepth ? GL_DEPTH_BUFFER_BIT : 0), GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
}

void GlTarget::CopyPartInto(GLuint framebuffer, int x0, int y0, int x1, int y1) const {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
    // Stored rows run from the top, so the source range is mirrored and the destination is given
    // backwards. With height 720, y 100 to 200 reads rows 520 to 620, and row 520 lands just below
    // y 200.
    if (upsideDown)
        glBlitFramebuffer(x0, height - y1, x1, height - y0, x0, y1, x1, y0, GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT,
                          GL_NEAREST);
    else
        glBlitFramebuffer(x0, y0, x1, y1, x0, y0, x1, y1, GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
}

// Negates elements 1, 5, 9 and 13, the matrix's y row, so clip-space y changes sign; this also
// reverses the winding of triangles on screen. A second call undoes the first.
void FlipVertically(float m[16]) {
    for (int column = 0; column < 4; ++column) m[column * 4 + 1] = -m[column * 4 + 1];
}

GLenum DepthFormatFor(int depthBits, int stencilBits, bool floating, bool gles) {
    if (depthBits == 24 && stencilBits >= 8) return GL_DEPTH24_STENCIL8;
    if (depthBits == 16) return GL_DEPTH_COMPONENT16;
    if (depthBits == 32 && floating) return GL_DEPTH_COMPONENT32F;
#if defined(GL_DEPTH_COMPONENT32)
    if (depthBits == 32 && !gles) return GL_DEPTH_COMPONENT32;  // desktop GL only (Mesa's X windows have it)
#else
    (void)gles;  // GL ES headers have no 32-bit fixed-point depth
#endif
    // 24 bits without stencil also ends here, as does a 32-bit integer depth under GLES.
    return GL_DEPTH_COMPONENT24;
}

}  // namespace pool::sdl
