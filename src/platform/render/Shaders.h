#pragma once
// The renderer's GLSL sources, written once for GLSL 3.30 core and GLSL ES 3.00 (ShaderProgram
// puts the version line in front).

namespace platform::shaders {

// Lit, fogged, flat-shaded geometry: meshes (uModel), or, compiled after "#define
// EMBERWING_INSTANCED", instances (per-instance position, scale, turn and sway). The light and
// fog are worked out per vertex (the faces are flat), so the fragment stage only writes the
// colour. It thins plants near the line from the eye to what it films (uCut*) by discarding
// fragments; with both stages compiled after "#define EMBERWING_SOLID" it never discards, so the
// rasteriser can test depth before shading (everything that is not thinned). Variants, not
// branches: a software rasteriser runs both sides of a branch on a uniform.
extern const char* const kLitVertex;
extern const char* const kLitFragment;
// Water: a gently waving, see-through surface with a sun glint.
extern const char* const kWaterVertex;
extern const char* const kWaterFragment;
// The sky: a screen-filling triangle, coloured by the view direction.
extern const char* const kSkyVertex;
extern const char* const kSkyFragment;
// Coloured quads: billboards and the minimap's frame and markers; compiled after "#define
// EMBERWING_SPRITE", round and faded towards the rim (uv -1..1: particles); after "#define
// EMBERWING_TEXTURED", textured (uTexture: the minimap's picture).
extern const char* const kFlatVertex;
extern const char* const kFlatFragment;

}  // namespace platform::shaders
