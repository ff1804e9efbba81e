/*
 * Builds low-poly meshes out of vertex-coloured triangles and hands them out by name. named()
 * takes a lock, looks in its cache and, on a miss, runs the matching builder; the builders append
 * primitives (box, prism, ball, walls), each placed by a matrix, into one mesh. Parts overlap
 * instead of being joined, so moving one can open a gap. Solid faces are wound counter-clockwise
 * seen from outside, which culling and face normals rely on. The irregular shapes draw on a fixed
 * hash, so a name gives the same mesh on every run.
 */
#include "platform/render/Shapes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <mutex>
#include <numbers>

#include <glm/gtc/matrix_transform.hpp>

namespace platform::shapes {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

glm::vec4 rgb(int r, int g, int b) { return {static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f,
                                             static_cast<float>(b) / 255.0f, 1.0f}; }

// Scales first, then turns, then moves, so the scale follows the part's own axes. The yaw is
// negated to turn clockwise seen from above: 90 takes a part facing -Z round to +X.
glm::mat4 at(const glm::vec3& p, float yawDeg = 0, const glm::vec3& scale = glm::vec3(1)) {
  glm::mat4 m = glm::translate(glm::mat4(1), p);
  m = glm::rotate(m, glm::radians(-yawDeg), glm::vec3(0, 1, 0));
  return glm::scale(m, scale);
}

// A small, fixed hash so procedural shapes look the same on every run.
float hash01(int i) {
  // Unsigned arithmetic wraps, so any i is fine, negative ones included. The low 16 bits give the
  // result, from 0 to 1 with both ends possible.
  unsigned x = static_cast<unsigned>(i) * 2654435761u ^ 0x9E3779B9u;
  x ^= x >> 15;
  x *= 2246822519u;
  x ^= x >> 13;
  return static_cast<float>(x & 0xFFFFu) / 65535.0f;
}

// A ball with its corners pushed in or out and flattened. The original 12 corners survive
// subdivision unchanged, so the same radius and seed at detail 0 lands them exactly where detail 1
// does; that is why rock_far fits rock's outline.
MeshData rock(float radius, int seed, const glm::vec4& color, int detail = 1) {
  MeshData m = ball(radius, detail, color);
  // Displace corners consistently: faces share positions, so key by the rounded position.
  for (glm::vec3& p : m.positions) {
    // The key has to be taken before p changes: copies of one corner then get the same key and
    // move together, where different keys would tear the faces apart.
    const int key = static_cast<int>(std::lround(p.x * 97 + p.y * 389 + p.z * 1031)) + seed * 7919;
    // The factor runs from 0.78 to 1.18, so a 6 m rock's corners end up 4.68 to 7.08 m out before
    // the flattening, which is stronger below the middle to give a low base.
    p *= 0.78f + 0.4f * hash01(key);
    p.y = p.y > 0 ? p.y * 0.75f : p.y * 0.35f;
  }
  // Recompute face normals after the displacement.
  for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
    const glm::vec3 a = m.positions[m.indices[t]], b = m.positions[m.indices[t + 1]], c = m.positions[m.indices[t + 2]];
    const glm::vec3 n = glm::normalize(glm::cross(b - a, c - a));
    // One normal for all three corners keeps the face flat-shaded; this needs triangles that don't
    // share vertices.
    for (int k = 0; k < 3; ++k) m.normals[m.indices[t + static_cast<size_t>(k)]] = n;
  }
  return m;
}

// A prism's walls alone, without its end faces: a trunk's foot is under the ground and its top
// inside the foliage, and a far crown is never seen from below; faces nobody sees still cost
// their vertices every frame, for every tree.
MeshData walls(int sides, float r0, float r1, float height, const glm::vec4& c) {
  MeshData m;
  // The minus on the sine makes i run counter-clockwise seen from above, so the faces below point
  // outwards.
  auto ring = [&](float r, float y, int i) {
    const float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(sides);
    return glm::vec3(r * std::cos(a), y, -r * std::sin(a));
  };
  for (int i = 0; i < sides; ++i) {
    const glm::vec3 a0 = ring(r0, 0, i), b0 = ring(r0, 0, i + 1);
    if (r1 > 0) {
      m.addQuad(a0, b0, ring(r1, height, i + 1), ring(r1, height, i), c);
    } else {
      // With no top radius a quad's upper edge would shrink to a point, leaving one triangle
      // without area.
      m.addTriangle(a0, b0, glm::vec3(0, height, 0), c);
    }
  }
  return m;
}

// Three cones stand at 1.0, 2.3 and 3.6 m with radii 1.8, 1.35 and 0.9. Each is 2.2 m tall, so the
// next one starts below its tip and no gap shows; the top is at 5.8 m. The 20 degree turns keep
// their edges from lining up.
MeshData pine() {
  MeshData m;
  m.append(walls(5, 0.25f, 0.18f, 1.4f, rgb(110, 72, 44)));
  const std::array<glm::vec4, 3> greens{rgb(46, 110, 62), rgb(56, 128, 70), rgb(70, 146, 80)};
  for (int i = 0; i < 3; ++i) {
    const float y = 1.0f + static_cast<float>(i) * 1.3f;
    const float r = 1.8f - static_cast<float>(i) * 0.45f;
    m.append(prism(7, r, 0.0f, 2.2f, greens[static_cast<size_t>(i)]), at({0, y, 0}, static_cast<float>(i) * 20));
  }
  return m;
}

// Far versions of the plants: the same outline in a fraction of the triangles.
MeshData pineFar() {
  // 12 triangles in place of pine()'s 52. The single cone ends at 5.6 m and is 1.7 m in radius,
  // close enough to the near tree to hide the swap; change both together.
  MeshData m;
  m.append(walls(3, 0.25f, 0.18f, 1.2f, rgb(110, 72, 44)));
  m.append(walls(6, 1.7f, 0.0f, 4.6f, rgb(52, 118, 66)), at({0, 1.0f, 0}));
  return m;
}

// One 20-face crown stands in for the three of broadleaf(), 26 triangles against 70, slightly
// larger than the main one to take in the outline of the side ones.
MeshData broadleafFar() {
  MeshData m;
  m.append(walls(3, 0.3f, 0.2f, 2.0f, rgb(120, 80, 50)));
  m.append(ball(1.9f, 0, rgb(96, 158, 64)), at({0, 3.1f, 0}, 0, {1, 0.9f, 1}));
  return m;
}

MeshData broadleaf() {
  MeshData m;
  m.append(walls(5, 0.3f, 0.2f, 2.0f, rgb(120, 80, 50)));
  m.append(ball(1.7f, 0, rgb(96, 158, 64)), at({0, 3.0f, 0}, 0, {1, 0.85f, 1}));
  m.append(ball(1.1f, 0, rgb(120, 176, 72)), at({0.9f, 3.6f, 0.4f}));
  m.append(ball(1.0f, 0, rgb(84, 140, 58)), at({-0.8f, 2.6f, -0.5f}));
  return m;
}

MeshData grass() {
  MeshData m;
  for (int i = 0; i < 5; ++i) {
    // 2.4 radians is about 137.5 degrees, so the five blades spread all round without any two
    // lining up.
    const float a = static_cast<float>(i) * 2.4f;
    const glm::vec3 d(std::cos(a), 0, std::sin(a));
    // At right angles to the lean, making each blade 0.16 m wide at the root. The tip leans out
    // 0.35 m and stands 0.55 to 0.70 m high, varied by the hash.
    const glm::vec3 side(-d.z * 0.08f, 0, d.x * 0.08f);
    const glm::vec3 tip = d * 0.35f + glm::vec3(0, 0.55f + 0.15f * hash01(i), 0);
    const glm::vec4 c = i % 2 ? rgb(110, 170, 70) : rgb(90, 150, 60);
    m.addTriangle(-side, side, tip, c);  // drawn from both sides
  }
  // Lit like the ground it grows from, from whichever side it is seen.
  for (glm::vec3& n : m.normals) n = glm::vec3(0, 1, 0);
  return m;
}

MeshData cave() {
  MeshData m;
  const glm::vec4 stone = rgb(128, 120, 112);
  // The hill of the cave: three heaped rocks around an opening facing -Z.
  m.append(rock(6.0f, 11, stone), at({0, 0, 2.0f}, 0, {1.3f, 1.1f, 1.0f}));
  // Each rock has a seed of its own, so the three don't look like copies.
  m.append(rock(4.0f, 12, rgb(118, 112, 104)), at({-4.5f, 0, -0.5f}));
  m.append(rock(4.0f, 13, rgb(136, 128, 118)), at({4.5f, 0, -0.5f}));
  // The dark mouth.
  const glm::vec4 dark = rgb(24, 20, 18);
  // The corners run from +X to -X and then up, which turns the front towards -Z. It is a flat dark
  // panel with no hollow behind it, leaning back 0.4 m towards its top.
  m.addQuad({2.2f, 0.05f, -3.6f}, {-2.2f, 0.05f, -3.6f}, {-1.6f, 3.2f, -3.2f}, {1.6f, 3.2f, -3.2f}, dark);
  return m;
}

MeshData bridge(bool burnt) {
  MeshData m;
  const glm::vec4 plank = burnt ? rgb(40, 32, 28) : rgb(150, 104, 62);
  const glm::vec4 plank2 = burnt ? rgb(30, 26, 24) : rgb(134, 92, 54);
  // 12 m long along Z, 3 m wide, deck at y = 1.
  for (int i = 0; i < 16; ++i) {
    // Planks 1, 4, 7, 8, 10 and 13 go, leaving ten. With 7 and 8 both out, the middle has a hole
    // of 1.6 m, from z = -0.8 to 0.8. Skipping by index keeps the colours of the rest as they
    // were.
    if (burnt && (i % 3 == 1 || i == 7 || i == 8)) continue;  // gaps where planks burned through
    // The 0.375 is half the 0.75 m pitch, so 16 planks fill exactly -6 to 6; each is 0.65 m deep,
    // which leaves 0.1 m slits.
    const float z = -6.0f + 0.375f + static_cast<float>(i) * 0.75f;
    m.append(box({3.0f, 0.15f, 0.65f}, i % 2 ? plank : plank2), at({0, 1.0f, z}));
  }
  const glm::vec4 post = burnt ? rgb(26, 22, 20) : rgb(110, 74, 44);
  for (float side : {-1.45f, 1.45f}) {
    for (int i = 0; i < 4; ++i) m.append(box({0.2f, 2.0f, 0.2f}, post), at({side, 1.0f, -6.0f + static_cast<float>(i) * 4.0f}));
    if (!burnt) m.append(box({0.12f, 0.12f, 12.0f}, post), at({side, 2.0f, 0}));
  }
  return m;
}

MeshData cage() {
  MeshData m;
  const glm::vec4 iron = rgb(70, 70, 78);
  m.append(box({3.0f, 0.2f, 3.0f}, rgb(96, 70, 48)), at({0, 0.1f, 0}));
  m.append(box({3.0f, 0.2f, 3.0f}, iron), at({0, 2.6f, 0}));
  for (int i = 0; i < 7; ++i) {
    // Seven bars a side, from -1.4 to 1.4 in six equal steps. They reach from y = 0.1 to 2.6, so
    // both ends sink into the floor and roof slabs.
    const float t = -1.4f + static_cast<float>(i) * (2.8f / 6.0f);
    for (const glm::vec3& p : {glm::vec3(t, 1.35f, -1.4f), glm::vec3(t, 1.35f, 1.4f), glm::vec3(-1.4f, 1.35f, t),
                               glm::vec3(1.4f, 1.35f, t)}) {
      m.append(box({0.1f, 2.5f, 0.1f}, iron), at(p));
    }
  }
  return m;
}

MeshData coin() {
  MeshData m;
  // Standing on edge, facing ±Z, centred 1 m up so it floats above the ground.
  const glm::mat4 stand = glm::rotate(glm::translate(glm::mat4(1), {0, 0.9f, -0.06f}), kPi / 2, glm::vec3(1, 0, 0));
  m.append(prism(12, 0.5f, 0.5f, 0.12f, rgb(250, 200, 40)), stand);
  // Multiplied on the right, the shift acts along the coin's own axis: this disc spans z = -0.07
  // to 0.07 against the rim's -0.06 to 0.06, and so stands out by 0.01 on both faces.
  m.append(prism(12, 0.32f, 0.32f, 0.14f, rgb(255, 228, 90)), stand * glm::translate(glm::mat4(1), {0, -0.01f, 0}));
  return m;
}

MeshData door() {
  MeshData m;
  const glm::vec4 wood = rgb(120, 78, 44);
  m.append(box({2.4f, 3.2f, 0.25f}, wood), at({0, 1.6f, 0}));
  // The bands are 0.32 deep against the panel's 0.25, so they stand out 0.035 on both faces; in
  // the same plane the two would flicker.
  for (float y : {0.7f, 2.5f}) m.append(box({2.5f, 0.2f, 0.32f}, rgb(60, 58, 62)), at({0, y, 0}));
  m.append(box({0.3f, 3.6f, 0.4f}, rgb(100, 96, 92)), at({-1.35f, 1.8f, 0}));
  m.append(box({0.3f, 3.6f, 0.4f}, rgb(100, 96, 92)), at({1.35f, 1.8f, 0}));
  m.append(box({3.0f, 0.35f, 0.4f}, rgb(100, 96, 92)), at({0, 3.6f, 0}));
  return m;
}

MeshData fence() {
  MeshData m;
  // A 4 m section along X.
  const glm::vec4 wood = rgb(140, 100, 64);
  for (float x : {-2.0f, 0.0f, 2.0f}) m.append(box({0.18f, 1.3f, 0.18f}, rgb(120, 84, 52)), at({x, 0.65f, 0}));
  // The rails end at x = ±2.05, inside the end posts, which reach ±2.09. Sections set 4 m apart
  // therefore share a post position and look continuous.
  for (float y : {0.5f, 1.05f}) m.append(box({4.1f, 0.14f, 0.08f}, wood), at({0, y, 0}));
  return m;
}

MeshData animal() {
  // A four-legged stand-in (deer-sized, about 1.4 m tall), facing -Z, in neutral colours for a tint.
  MeshData m;
  const glm::vec4 body = rgb(200, 190, 175);
  const glm::vec4 dark = rgb(120, 110, 100);
  m.append(box({0.6f, 0.55f, 1.3f}, body), at({0, 1.0f, 0}));
  m.append(box({0.3f, 0.55f, 0.3f}, body), at({0, 1.35f, -0.65f}));
  m.append(box({0.32f, 0.3f, 0.5f}, body), at({0, 1.6f, -0.85f}));
  for (float x : {-0.22f, 0.22f}) {
    // The legs end at about y = 0.755, just inside the body, whose underside is at 0.725.
    for (float z : {-0.5f, 0.5f}) m.append(box({0.14f, 0.75f, 0.14f}, dark), at({x, 0.38f, z}));
  }
  m.append(box({0.1f, 0.1f, 0.3f}, dark), at({0, 1.1f, 0.75f}));
  return m;
}

MeshData bird() {
  MeshData m;
  const glm::vec4 body = rgb(230, 220, 200);
  m.append(ball(0.25f, 0, body), at({0, 0.3f, 0}, 0, {1, 1, 1.4f}));
  m.append(ball(0.14f, 0, body), at({0, 0.55f, -0.25f}));
  // A prism grows along +Y; the quarter turn about X points it to -Z, so this small cone becomes a
  // beak with its tip at z = -0.53.
  m.append(prism(4, 0.05f, 0.0f, 0.15f, rgb(240, 160, 40)),
           glm::rotate(glm::translate(glm::mat4(1), {0, 0.55f, -0.38f}), -kPi / 2, glm::vec3(1, 0, 0)));
  return m;
}

MeshData dragon() {
  // The player's creature when no rig is given: a winged, long-necked low-poly body, facing -Z.
  MeshData m;
  const glm::vec4 scale = rgb(190, 70, 50);
  const glm::vec4 belly = rgb(230, 170, 90);
  const glm::vec4 wing = rgb(150, 50, 40);
  m.append(ball(1.0f, 1, scale), at({0, 1.6f, 0.2f}, 0, {0.9f, 0.8f, 1.5f}));
  m.append(ball(0.7f, 0, belly), at({0, 1.35f, -0.3f}, 0, {0.8f, 0.7f, 1.2f}));
  // Tilted 0.7 radians forward, the 1.2 m neck ends near y = 2.92, z = -1.77, where the head box
  // below is centred. Change its length or angle and the head has to move too. The tail is tilted
  // the other way, back and slightly up.
  m.append(prism(6, 0.35f, 0.25f, 1.2f, scale),
           glm::rotate(glm::translate(glm::mat4(1), {0, 2.0f, -1.0f}), -0.7f, glm::vec3(1, 0, 0)));
  m.append(box({0.5f, 0.45f, 0.9f}, scale), at({0, 2.9f, -1.75f}));
  m.append(box({0.3f, 0.2f, 0.5f}, belly), at({0, 2.75f, -2.3f}));
  m.append(prism(6, 0.35f, 0.05f, 2.6f, scale),
           glm::rotate(glm::translate(glm::mat4(1), {0, 1.6f, 1.3f}), 1.3f, glm::vec3(1, 0, 0)));
  for (float x : {-0.5f, 0.5f}) {
    for (float z : {-0.5f, 0.8f}) m.append(box({0.28f, 1.1f, 0.32f}, scale), at({x, 0.55f, z}));
  }
  for (float s : {-1.0f, 1.0f}) {
    // Each wing is a single sheet drawn twice with opposite winding, so it shows from above and
    // below with a normal for each side. Mirroring by s swaps which of the two faces up.
    m.addTriangle({s * 0.6f, 2.1f, -0.4f}, {s * 3.4f, 2.6f, 0.6f}, {s * 0.6f, 2.1f, 0.9f}, wing);
    m.addTriangle({s * 0.6f, 2.1f, 0.9f}, {s * 3.4f, 2.6f, 0.6f}, {s * 0.6f, 2.1f, -0.4f}, wing);
  }
  return m;
}

}  // namespace

MeshData box(const glm::vec3& size, const glm::vec4& c) {
  const glm::vec3 h = size * 0.5f;
  MeshData m;
  // 0 to 3 are the back corners and 4 to 7 the front ones in the same order. The box is centred on
  // the origin, so a builder lifts it by half its height to stand it on the ground.
  const glm::vec3 p[8] = {{-h.x, -h.y, -h.z}, {h.x, -h.y, -h.z}, {h.x, h.y, -h.z}, {-h.x, h.y, -h.z},
                          {-h.x, -h.y, h.z},  {h.x, -h.y, h.z},  {h.x, h.y, h.z},  {-h.x, h.y, h.z}};
  m.addQuad(p[4], p[5], p[6], p[7], c);  // +Z
  m.addQuad(p[1], p[0], p[3], p[2], c);  // -Z
  m.addQuad(p[5], p[1], p[2], p[6], c);  // +X
  m.addQuad(p[0], p[4], p[7], p[3], c);  // -X
  m.addQuad(p[7], p[6], p[2], p[3], c);  // +Y
  m.addQuad(p[0], p[1], p[5], p[4], c);  // -Y
  return m;
}

// Unlike box() and ball(), this stands on y = 0. Ten sides make 40 triangles, or 20 for a cone,
// whose walls are single triangles and which has no top cap.
MeshData prism(int sides, float r0, float r1, float height, const glm::vec4& c) {
  MeshData m;
  auto ring = [&](float r, float y, int i) {
    const float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(sides);
    return glm::vec3(r * std::cos(a), y, -r * std::sin(a));
  };
  const glm::vec3 top(0, height, 0);
  const glm::vec3 bottom(0, 0, 0);
  for (int i = 0; i < sides; ++i) {
    const glm::vec3 a0 = ring(r0, 0, i), b0 = ring(r0, 0, i + 1);
    const glm::vec3 a1 = ring(r1, height, i), b1 = ring(r1, height, i + 1);
    if (r1 > 0) {
      m.addQuad(a0, b0, b1, a1, c);
      m.addTriangle(a1, b1, top, c);
    } else {
      m.addTriangle(a0, b0, top, c);
    }
    // Taken in reverse order, b0 before a0, so that the bottom cap faces down.
    m.addTriangle(b0, a0, bottom, c);
  }
  return m;
}

MeshData ball(float radius, int detail, const glm::vec4& c) {
  // The golden ratio: with it, the 12 points below are the corners of a regular icosahedron, which
  // are then scaled to unit length.
  const float t = (1.0f + std::sqrt(5.0f)) / 2.0f;
  std::vector<glm::vec3> v = {{-1, t, 0}, {1, t, 0}, {-1, -t, 0}, {1, -t, 0}, {0, -1, t}, {0, 1, t},
                              {0, -1, -t}, {0, 1, -t}, {t, 0, -1}, {t, 0, 1}, {-t, 0, -1}, {-t, 0, 1}};
  std::vector<std::array<int, 3>> f = {{0, 11, 5}, {0, 5, 1},  {0, 1, 7},   {0, 7, 10}, {0, 10, 11},
                                       {1, 5, 9},  {5, 11, 4}, {11, 10, 2}, {10, 7, 6}, {7, 1, 8},
                                       {3, 9, 4},  {3, 4, 2},  {3, 2, 6},   {3, 6, 8},  {3, 8, 9},
                                       {4, 9, 5},  {2, 4, 11}, {6, 2, 10},  {8, 6, 7},  {9, 8, 1}};
  for (glm::vec3& p : v) p = glm::normalize(p);
  for (int d = 0; d < detail; ++d) {
    // Each pass splits a face into four, so the count goes 20, 80, 320; detail should stay small.
    std::map<std::pair<int, int>, int> mid;
    auto middle = [&](int a, int b) {
      // Two faces meet at an edge and name its ends in opposite order. Sorting the pair lets the
      // second find the first one's midpoint instead of adding a duplicate.
      const auto key = std::minmax(a, b);
      if (auto it = mid.find(key); it != mid.end()) return it->second;
      v.push_back(glm::normalize(v[static_cast<size_t>(a)] + v[static_cast<size_t>(b)]));
      return mid[key] = static_cast<int>(v.size() - 1);
    };
    std::vector<std::array<int, 3>> next;
    for (const auto& tri : f) {
      const int ab = middle(tri[0], tri[1]);
      const int bc = middle(tri[1], tri[2]);
      const int ca = middle(tri[2], tri[0]);
      // Three corner triangles and the middle one, all wound like their parent, so the faces still
      // point outwards.
      next.push_back({tri[0], ab, ca});
      next.push_back({tri[1], bc, ab});
      next.push_back({tri[2], ca, bc});
      next.push_back({ab, bc, ca});
    }
    f = std::move(next);
  }
  MeshData m;
  for (const auto& tri : f) {
    m.addTriangle(v[static_cast<size_t>(tri[0])] * radius, v[static_cast<size_t>(tri[1])] * radius,
                  v[static_cast<size_t>(tri[2])] * radius, c);
  }
  return m;
}

MeshData torus(float radius, float thickness, int segments, int sides, const glm::vec4& c) {
  MeshData m;
  // i goes round the ring and j round the tube. Index i + 1 = segments comes back to the start
  // through the cosine and sine, so the last quads close the surface without a special case.
  auto point = [&](int i, int j) {
    const float u = 2 * kPi * static_cast<float>(i) / static_cast<float>(segments);
    const float w = 2 * kPi * static_cast<float>(j) / static_cast<float>(sides);
    const float r = radius + thickness * std::cos(w);
    return glm::vec3(r * std::cos(u), r * std::sin(u), thickness * std::sin(w));
  };
  for (int i = 0; i < segments; ++i) {
    for (int j = 0; j < sides; ++j) {
      m.addQuad(point(i, j), point(i + 1, j), point(i + 1, j + 1), point(i, j + 1), c);
    }
  }
  return m;
}

// Kept by hand beside the chain of tests in named(): a new shape has to be added in both places.
std::vector<std::string> names() {
  return {"box",  "ball", "cylinder",     "cone", "pine", "broadleaf", "rock", "grass", "cave",  "bridge",
          "pine_far", "broadleaf_far", "rock_far",
          "bridge_burnt", "cage", "coin", "door", "ring", "fence",     "animal", "bird", "dragon"};
}

std::shared_ptr<const MeshData> named(const std::string& name) {
  static std::mutex mutex;  // scene files are read on the loading thread
  static std::map<std::string, std::shared_ptr<const MeshData>> cache;
  // Held while a shape is built too, so two threads asking for the same name get one mesh and the
  // second waits.
  const std::lock_guard lock(mutex);
  if (auto it = cache.find(name); it != cache.end()) return it->second;
  const glm::vec4 white(1.0f);
  MeshData m;
  // The plain primitives are white, so a tint shows as its own colour, and one unit in size, so a
  // scale reads directly as metres. The box and ball are centred on the origin, whereas the
  // cylinder and cone stand on y = 0.
  if (name == "box") m = box(glm::vec3(1), white);
  else if (name == "ball") m = ball(0.5f, 1, white);
  else if (name == "cylinder") m = prism(10, 0.5f, 0.5f, 1.0f, white);
  else if (name == "cone") m = prism(10, 0.5f, 0.0f, 1.0f, white);
  else if (name == "pine") m = pine();
  else if (name == "broadleaf") m = broadleaf();
  else if (name == "rock") m = rock(1.0f, 1, rgb(140, 134, 126));
  else if (name == "rock_far") m = rock(1.0f, 1, rgb(140, 134, 126), 0);
  else if (name == "pine_far") m = pineFar();
  else if (name == "broadleaf_far") m = broadleafFar();
  else if (name == "grass") m = grass();
  else if (name == "cave") m = cave();
  else if (name == "bridge") m = bridge(false);
  else if (name == "bridge_burnt") m = bridge(true);
  else if (name == "cage") m = cage();
  else if (name == "coin") m = coin();
  else if (name == "door") m = door();
  else if (name == "ring") m = torus(2.5f, 0.22f, 20, 6, rgb(255, 210, 60));
  else if (name == "fence") m = fence();
  else if (name == "animal") m = animal();
  else if (name == "bird") m = bird();
  else if (name == "dragon") m = dragon();
  else return nullptr;
  // The cache keeps a reference of its own, so a shape is never rebuilt once its users let go. It
  // is const because every user shares it. Unknown names have returned by now and leave no entry.
  auto shared = std::make_shared<const MeshData>(std::move(m));
  cache[name] = shared;
  return shared;
}

}  // namespace platform::shapes
