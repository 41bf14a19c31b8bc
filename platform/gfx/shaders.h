// GLSL ES 3.00 sources of the renderer's programs; the same text compiles on
// desktop GL ES 3.x and WebGL 2.
#pragma once

namespace gfx_shaders {

// Mesh programs share one vertex stage and these attribute slots.
enum Attribute { kPosition = 0, kNormal = 1, kUV = 2, kColor = 3 };

struct Source {
    const char* name;  // the material's shader name
    const char* fragment;
};

extern const char* const kMeshVertex;
extern const Source kMeshPrograms[];  // ends with a null name; [0] is the fallback
extern const char* const kUiVertex;   // attributes: 0 position, 1 uv, 2 colour
extern const char* const kUiFragment;

}  // namespace gfx_shaders
