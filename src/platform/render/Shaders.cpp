/*
 * Holds the GLSL text for lit geometry, water, sky and flat quads, each as a vertex and fragment
 * pair joined by matching out and in names. The lighting text is a macro of string literals,
 * pasted by the compiler in front of the two stages that use it, so a uniform added there reaches
 * both. Fog grows with the square of distance times density: at density 0.01, a point 100 m away
 * is 63% fog. The effect light fades to nothing at its range, which is a divisor and so must stay
 * above zero.
 */
#include "platform/render/Shaders.h"

namespace platform::shaders {

// Shared by the lit vertex stage and the water's fragment stage: sunlight, sky light and
// distance fog.
#define EMBERWING_LIGHTING                                                                    \
  "uniform vec3 uSunDir;\n"          /* towards the sun, unit */                               \
  "uniform vec3 uSunColor;\n"                                                                  \
  "uniform vec3 uSkyAmbient;\n"                                                                \
  "uniform vec3 uGroundAmbient;\n"                                                             \
  "uniform vec3 uCameraPos;\n"                                                                 \
  "uniform vec3 uFogColor;\n"                                                                  \
  "uniform float uFogDensity;\n"     /* per metre */                                           \
  "uniform vec3 uEffectLightPos;\n"  /* an effect's light (fire breath), world */             \
  "uniform vec3 uEffectLightColor;\n" /* zero: none */                                        \
  "uniform float uEffectLightRange;\n" /* metres */                                           \
  "vec3 effectLight(vec3 n, vec3 world) {\n"                                                  \
  "  vec3 d = uEffectLightPos - world;\n"                                                      \
  "  float k = clamp(1.0 - length(d) / uEffectLightRange, 0.0, 1.0);\n"                       \
  "  vec3 l = normalize(d + vec3(0.0, 1e-4, 0.0));\n"                                           \
  "  return uEffectLightColor * (k * k) * (0.35 + 0.65 * max(dot(n, l), 0.0));\n"              \
  "}\n"                                                                                        \
  "vec3 fogged(vec3 col, vec3 world) {\n"                                                      \
  "  float d = length(world - uCameraPos) * uFogDensity;\n"                                   \
  "  return mix(col, uFogColor, clamp(1.0 - exp(-d * d), 0.0, 1.0));\n"                        \
  "}\n"

// An instance is turned, scaled, moved and then swayed, so the wind pushes every plant the same
// way in the world whatever its yaw. Sway grows with the unscaled height: at uSway 0.05, a corner
// 2 m up moves at most 0.1 m in x and half that in z, while roots at y = 0 stay put. Ambient light
// blends by the normal's y: up takes the sky's, down the ground's, a wall half of each.
// EMBERWING_SOLID must be set for both stages or neither, because the fragment stage reads vWorld
// without it.
const char* const kLitVertex = EMBERWING_LIGHTING R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
uniform vec4 uTint;
#ifdef EMBERWING_INSTANCED
layout(location = 3) in vec4 aInstance;   // xyz position, w scale
layout(location = 4) in vec4 aInstanceTurn; // cosine and sine of the yaw, sine and cosine of the sway's phase
uniform vec2 uSwayNow;                    // sine and cosine of the wind's angle now (radians, 1.7 a second)
uniform float uSway;                      // metres of wind sway at 1 m height (plants)
#else
uniform mat4 uModel;
#endif
out vec3 vColor;                          // lit and fogged
#ifndef EMBERWING_SOLID
out vec3 vWorld;
#endif
void main() {
  vec3 p = aPosition;
  vec3 n = aNormal;
#ifdef EMBERWING_INSTANCED
  float c = aInstanceTurn.x;
  float s = aInstanceTurn.y;
  p = vec3(c * p.x + s * p.z, p.y, -s * p.x + c * p.z) * aInstance.w + aInstance.xyz;
  n = vec3(c * n.x + s * n.z, n.y, -s * n.x + c * n.z);
  // sin(wind + phase), from the sines and cosines of both: no sine to work out per vertex.
  float sway = uSway * aPosition.y * (uSwayNow.x * aInstanceTurn.w + uSwayNow.y * aInstanceTurn.z);
  p.x += sway;
  p.z += sway * 0.5;
#else
  p = (uModel * vec4(p, 1.0)).xyz;
  n = mat3(uModel) * n;
#endif
  // Lit here, once a vertex: the faces are flat (one normal for the three corners), so only
  // the fire's light and the fog change across a face, and slowly at that.
  n = normalize(n);
  float sun = max(dot(n, uSunDir), 0.0);
  vec3 ambient = mix(uGroundAmbient, uSkyAmbient, n.y * 0.5 + 0.5);
  vec3 col = aColor.rgb * uTint.rgb * (ambient + uSunColor * sun + effectLight(n, p));
  vColor = fogged(col, p);
#ifndef EMBERWING_SOLID
  vWorld = p;
#endif
  gl_Position = uViewProj * vec4(p, 1.0);
}
)";

// Here t is 0 at the eye and 1 at the filmed point, so nothing beyond that point is thinned; the
// 1e-4 avoids dividing by zero when the two coincide. With d as a share of the radius, fragments
// within 0.4 all go, about half stay at 0.7, and from 1.0 on all stay. The noise depends on the
// pixel alone, so the pattern stands still on the screen.
const char* const kLitFragment = R"(
#ifndef EMBERWING_SOLID
uniform vec3 uCutFrom;     // the eye
uniform vec3 uCutTo;       // what the camera films
uniform float uCutRadius;  // metres round the line between them where plants are thinned; 0: none
in vec3 vWorld;
#endif
in vec3 vColor;
out vec4 fragColor;
void main() {
#ifndef EMBERWING_SOLID
  if (uCutRadius > 0.0) {
    vec3 line = uCutTo - uCutFrom;
    float t = dot(vWorld - uCutFrom, line) / max(dot(line, line), 1e-4);
    float d = length(vWorld - (uCutFrom + line * clamp(t, 0.0, 1.0))) / uCutRadius;
    if (t < 1.0 && d < 1.0) {
      // Screen-door thinning: the nearer the line, the fewer fragments are kept.
      float keep = smoothstep(0.4, 1.0, d);
      float noise = fract(52.9829189 * fract(dot(gl_FragCoord.xy, vec2(0.06711056, 0.00583715))));
      if (noise >= keep) discard;
    }
  }
#endif
  fragColor = vec4(vColor, 1.0);
}
)";

// There is no model matrix: positions are already in world space, and the wave is a function of
// world x and z, so vertices at the same place move alike and leave no cracks. The height changes
// by at most 0.06.
const char* const kWaterVertex = R"(
layout(location = 0) in vec3 aPosition;
uniform mat4 uViewProj;
uniform float uTime;
out vec3 vWorld;
void main() {
  vec3 p = aPosition;
  p.y += 0.06 * sin(p.x * 0.35 + uTime * 1.3) * cos(p.z * 0.3 + uTime * 1.1);
  vWorld = p;
  gl_Position = uViewProj * vec4(p, 1.0);
}
)";

// Looking straight down (facing 1) shows the shallow colour at alpha 0.7; a grazing view goes to
// the deep colour, then the sky's, at alpha 0.92. At facing 0.5 the two water colours mix evenly,
// the sky adds a sixteenth and alpha is 0.81. The alpha shows only with blending on.
const char* const kWaterFragment = EMBERWING_LIGHTING R"(
uniform float uTime;
uniform vec3 uShallow;
uniform vec3 uDeep;
in vec3 vWorld;
out vec4 fragColor;
void main() {
  // A cheap rippled normal from two crossing waves.
  vec2 q = vWorld.xz;
  vec3 n = normalize(vec3(0.08 * cos(q.x * 0.9 + uTime * 1.6) + 0.05 * cos(q.y * 1.3 - uTime),
                          1.0,
                          0.08 * cos(q.y * 0.8 + uTime * 1.2) + 0.05 * cos((q.x + q.y) * 1.1 + uTime)));
  vec3 toEye = normalize(uCameraPos - vWorld);
  float facing = clamp(dot(n, toEye), 0.0, 1.0);
  vec3 col = mix(uDeep, uShallow, facing);
  col = mix(col, uSkyAmbient * 1.1, pow(1.0 - facing, 4.0));
  vec3 h = normalize(uSunDir + toEye);
  col += uSunColor * pow(max(dot(n, h), 0.0), 120.0) * 0.9;
  float alpha = mix(0.92, 0.7, facing);
  fragColor = vec4(fogged(col, vWorld), alpha);
}
)";

// Needs no vertex buffer, just a draw of three vertices: ids 0, 1 and 2 give (-1,-1), (3,-1) and
// (-1,3), which cover the whole screen. Depth 0.9999 stays just short of the far plane, so the sky
// still passes a less-than test against a cleared buffer.
const char* const kSkyVertex = R"(
uniform mat4 uInvViewProj;
uniform vec3 uCameraPos;
out vec3 vDir;
void main() {
  // One triangle covering the screen.
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
  // The direction to the far plane, worked out at the corners: the far plane's points are an
  // affine function of the screen position, so interpolating it is exact.
  vec4 far = uInvViewProj * vec4(p, 1.0, 1.0);
  vDir = far.xyz / far.w - uCameraPos;
  gl_Position = vec4(p, 0.9999, 1.0);
}
)";

// Both branches give uHorizon at up = 0, so no seam shows, and the ground colour is full from up =
// -0.25 down. The powers add up: 512 + 64 + 16 + 8 = 600 and 8 + 4 = 12. Five degrees off the sun,
// the 600th has dropped to about 0.10 while the 12th is still about 0.96.
const char* const kSkyFragment = R"(
uniform vec3 uSunDir;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uGroundColor;
in vec3 vDir;
out vec4 fragColor;
void main() {
  vec3 dir = normalize(vDir);
  float up = dir.y;
  vec3 col = up > 0.0 ? mix(uHorizon, uZenith, pow(clamp(up, 0.0, 1.0), 0.55))
                      : mix(uHorizon, uGroundColor, clamp(-up * 4.0, 0.0, 1.0));
  // The sun's disc (its 600th power) and glow (its 12th), by squaring: a software rasteriser
  // pays dearly for pow() on every pixel of sky.
  float s = max(dot(dir, uSunDir), 0.0);
  float s4 = (s * s) * (s * s);
  float s8 = s4 * s4;
  float s16 = s8 * s8;
  float s64 = (s16 * s16) * (s16 * s16);
  float s512 = (s64 * s64) * (s64 * s64) * (s64 * s64) * (s64 * s64);
  col += vec3(1.0, 0.9, 0.7) * (s512 * s64 * s16 * s8 * 1.5 + s8 * s4 * 0.18);
  fragColor = vec4(col, 1.0);
}
)";

// Without a model matrix, the quads' corners must already be in the space uViewProj maps from.
const char* const kFlatVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColor;
layout(location = 2) in vec2 aUv;
uniform mat4 uViewProj;
out vec4 vColor;
out vec2 vUv;
void main() {
  vColor = aColor;
  vUv = aUv;
  gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";

// A sprite's alpha is scaled by 1 - r²: 0.75 halfway to the rim, 0 at the rim, and clamped to 0 in
// the corners, where r² is 2. Colour is left as it is, so blending has to weigh it by alpha.
const char* const kFlatFragment = R"(
#ifdef EMBERWING_TEXTURED
uniform sampler2D uTexture;
#endif
in vec4 vColor;
in vec2 vUv;
out vec4 fragColor;
void main() {
  vec4 c = vColor;
#ifdef EMBERWING_SPRITE
  // Faded to nothing at the rim and beyond (the quad's corners add or blend in nothing), with
  // no discard: the depth test can then run before the fragment is shaded.
  c.a *= max(1.0 - dot(vUv, vUv), 0.0);
#endif
#ifdef EMBERWING_TEXTURED
  c *= texture(uTexture, vUv);
#endif
  fragColor = c;
}
)";

#undef EMBERWING_LIGHTING

}  // namespace platform::shaders
