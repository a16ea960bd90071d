#pragma once
// The renderer's shader programs. One GLSL source each, valid as GLSL 3.30
// core and as GLSL ES 3.00 (WebGL2): only the version line differs.
#include <string>

#include "backends/sdl/GlApi.h"

namespace pool::sdl {

struct ShaderSource {
    const char* name;
    const char* vertex;
    const char* fragment;
    const char* fragmentLibrary = "";  // GLSL put before `fragment` (functions shaders share)
};

extern const ShaderSource kMeshShader;      // round meshes (spheres), lit per pixel
extern const ShaderSource kFlatMeshShader;  // flat-faced meshes, lit per vertex
extern const ShaderSource kBallShader;      // balls: a quad each, the sphere found per pixel
extern const ShaderSource kSpriteShader;  // world quads and line ribbons, unlit, textured
extern const ShaderSource kUiShader;      // UI quads: rotation; rounded corners (ROUNDED), fills (FILLED)
extern const ShaderSource kTextShader;    // UI text from the distance-field atlas

// The version line for desktop GL or GLES.
const char* ShaderVersionLine(bool gles);

// Compiles and links, with `defines` ("#define X\n" lines) after the version
// line; 0 with the compiler's log in `error` on failure.
GLuint BuildProgram(const ShaderSource& source, bool gles, std::string* error, const char* defines = "");

}  // namespace pool::sdl
