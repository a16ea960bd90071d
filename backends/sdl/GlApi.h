#pragma once
// The GL entry points: desktop GL 3.3 core prototypes on Linux, GLES 3 on the
// web build. Shaders are written to compile on both.
#if defined(__EMSCRIPTEN__) || defined(POOL_USE_GLES_HEADERS)
#include <GLES3/gl3.h>
#else
#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>
#endif
