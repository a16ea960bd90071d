#include "backends/sdl/GlTarget.h"

namespace pool::sdl {

bool GlTarget::Ensure(int w, int h, int s, GLenum format) {
    if (fbo && w == width && h == height && s == samples && format == depthFormat) return true;
    if (!fbo) {
        glGenFramebuffers(1, &fbo);
        glGenRenderbuffers(1, &color);
        glGenRenderbuffers(1, &depth);
    }
    glBindRenderbuffer(GL_RENDERBUFFER, color);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, s, GL_RGBA8, w, h);
    glBindRenderbuffer(GL_RENDERBUFFER, depth);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, s, format, w, h);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
    bool packed = format == GL_DEPTH24_STENCIL8;
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, packed ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT,
                              GL_RENDERBUFFER, depth);
    bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    width = ok ? w : 0;
    height = ok ? h : 0;
    samples = s;
    depthFormat = format;
    return ok;
}

void GlTarget::Destroy() {
    if (!fbo) return;
    glDeleteFramebuffers(1, &fbo);
    glDeleteRenderbuffers(1, &color);
    glDeleteRenderbuffers(1, &depth);
    *this = GlTarget{};
}

void GlTarget::CopyInto(GLuint framebuffer, bool withDepth) const {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
    glBlitFramebuffer(0, 0, width, height, 0, 0, width, height,
                      GL_COLOR_BUFFER_BIT | (withDepth ? GL_DEPTH_BUFFER_BIT : 0), GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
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
    return GL_DEPTH_COMPONENT24;
}

}  // namespace pool::sdl
