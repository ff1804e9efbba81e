/*
 * Turns a rig description into a flat list of bones, each carrying its own low-poly mesh. A
 * Builder appends bones one at a time and hands back each index, which later bones use as their
 * parent, so parents come before children. For a creature the leg drops are worked out first,
 * because body pitch and hip height follow from them; then the torso yields the pelvis and chest
 * to which everything else is attached. A door takes a shorter path with two bones. Loading by
 * name goes through a shared cache that holds weak pointers, so a blueprint lives only as long as
 * somebody uses it.
 */
#include "platform/animation/RigBlueprint.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <numbers>
#include <unordered_map>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/SceneDesc.h"
#include "platform/render/Shapes.h"

namespace platform {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
const glm::vec3 kX{1, 0, 0}, kY{0, 1, 0}, kZ{0, 0, 1};

glm::vec4 shade(const glm::vec4& c, float f) { return {c.r * f, c.g * f, c.b * f, c.a}; }
// A positive angle turns −Z upwards and −Y forwards (towards −Z), while +Z sinks. So positive
// values raise a neck, swing a hanging leg forward and lower a tail.
glm::quat rotX(float degrees) { return glm::angleAxis(glm::radians(degrees), kX); }
// A positive angle leans +Y towards −X and swings −Y towards +X. Parts mirrored by a side factor s
// therefore use −s to lean an upright ear outward and +s to spread a hanging arm.
glm::quat rotZ(float degrees) { return glm::angleAxis(glm::radians(degrees), kZ); }

// A quad or triangle turned so that its face points away from `inside`.
void faceOut(MeshData& m, const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec3& d,
             const glm::vec4& colour, const glm::vec3& inside) {
  // The cross product is the face normal for the order a, b, c. If it points towards `inside`, the
  // corners are added in reverse, so callers may pass them in either direction round the face.
  const glm::vec3 n = glm::cross(b - a, c - a);
  if (glm::dot(n, (a + b + c + d) * 0.25f - inside) < 0) {
    m.addQuad(d, c, b, a, colour);
  } else {
    m.addQuad(a, b, c, d, colour);
  }
}
void triOut(MeshData& m, const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec4& colour,
            const glm::vec3& inside) {
  if (glm::dot(glm::cross(b - a, c - a), (a + b + c) / 3.0f - inside) < 0) {
    m.addTriangle(c, b, a, colour);
  } else {
    m.addTriangle(a, b, c, colour);
  }
}
// Both faces of a thin sheet.
void sheet(MeshData& m, const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec3& d,
           const glm::vec4& upper, const glm::vec4& lower) {
  m.addQuad(a, b, c, d, upper);
  m.addQuad(d, c, b, a, lower);
}

void sheetTriangle(MeshData& m, const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec4& upper,
                   const glm::vec4& lower) {
  m.addTriangle(a, b, c, upper);
  m.addTriangle(c, b, a, lower);
}

// A faceted tube along Z between the sections centred at (0, y0, z0) and (0, y1, z1), with
// elliptic radii; faces below the axis take the belly colour. Both ends are capped.
void tubeZ(MeshData& m, int sides, float z0, float y0, glm::vec2 r0, float z1, float y1, glm::vec2 r1,
           const glm::vec4& top, const glm::vec4& belly) {
  std::vector<glm::vec3> a, b;
  for (int i = 0; i < sides; ++i) {
    // The half step decides where the corners fall. With 8 sides they lie at 22.5°, 67.5° and so
    // on, which puts a flat facet on top and another underneath; with 6 sides a corner falls at
    // 90°, which puts an edge along the top.
    const float t = 2 * kPi * (static_cast<float>(i) + 0.5f) / static_cast<float>(sides);
    a.emplace_back(r0.x * std::cos(t), y0 + r0.y * std::sin(t), z0);
    b.emplace_back(r1.x * std::cos(t), y1 + r1.y * std::sin(t), z1);
  }
  const glm::vec3 c0(0, y0, z0), c1(0, y1, z1);
  for (int i = 0; i < sides; ++i) {
    const int j = (i + 1) % sides;
    const glm::vec3 mid = (a[i] + a[j] + b[i] + b[j]) * 0.25f;
    const glm::vec3 axis = (c0 + c1) * 0.5f;
    // A facet counts as belly when its middle lies more than a fifth of the larger vertical radius
    // below the axis. On a round 8-sided tube of radius 1 the middles sit at about 0, ±0.65 and
    // ±0.92, so the lowest three facets take the belly colour. The others alternate between two
    // shades to make the facets readable.
    const glm::vec4& colour = mid.y < axis.y - 0.2f * std::max(r0.y, r1.y) ? belly : (i % 2 ? shade(top, 0.93f) : top);
    faceOut(m, a[i], a[j], b[j], b[i], colour, axis);
  }
  // Each cap is a fan from corner 0. The centre of the opposite end serves as the inside point,
  // which makes both caps face away from the tube.
  for (int i = 1; i + 1 < sides; ++i) {
    triOut(m, a[0], a[i], a[i + 1], top, c1);
    triOut(m, b[0], b[i], b[i + 1], top, c0);
  }
}

// A tube hanging down −Y from the joint, `length` long.
MeshData limb(float length, float r0, float r1, const glm::vec4& colour, const glm::vec4& under) {
  MeshData tube;
  tubeZ(tube, 6, 0, 0, {r0, r0}, -length, 0, {r1, r1}, colour, under);
  MeshData out;
  // The same turn brings the tube's underside round to +Z, so `under` colours the back of the
  // limb.
  out.append(tube, glm::rotate(glm::mat4(1), -kPi / 2, kX));  // −Z becomes −Y
  return out;
}

// A rotation taking +Y to the direction d.
glm::mat4 alongY(const glm::vec3& base, const glm::vec3& d) {
  const glm::vec3 dir = glm::normalize(d);
  const glm::vec3 axis = glm::cross(kY, dir);
  glm::mat4 m = glm::translate(glm::mat4(1), base);
  const float s = glm::length(axis);
  // The length of the cross product is the sine of the angle and the dot product its cosine, so
  // atan2 covers the whole half circle. Near zero length there is no axis to divide by: a
  // direction straight up needs no turn, and one straight down gets a half turn about X. The
  // direction must not be zero, since it is normalized first.
  if (s > 1e-5f) {
    m = glm::rotate(m, std::atan2(s, glm::dot(kY, dir)), axis / s);
  } else if (dir.y < 0) {
    m = glm::rotate(m, kPi, kX);
  }
  return m;
}

void cone(MeshData& m, const glm::vec3& base, const glm::vec3& dir, float length, float radius, const glm::vec4& colour,
          int sides = 5) {
  m.append(shapes::prism(sides, radius, 0.0f, length, colour), alongY(base, dir));
}

// A bent horn in a few straight pieces; returns the tip.
glm::vec3 bentHorn(MeshData& m, glm::vec3 p, std::initializer_list<glm::vec3> dirs, float length, float radius,
                   const glm::vec4& colour) {
  const float piece = length / static_cast<float>(dirs.size());
  float r = radius;
  for (const glm::vec3& d : dirs) {
    const float next = r * 0.75f;
    // Each piece is drawn 5% longer than the distance moved on, so the next one starts inside it
    // and no gap opens at the bend. The radius shrinks to three quarters per piece: four pieces
    // end at about 0.32 of the first radius.
    m.append(shapes::prism(5, r, next, piece * 1.05f, colour), alongY(p, d));
    p += glm::normalize(d) * piece;
    r = next;
  }
  return p;
}

// Collects the bones of one blueprint. It refers to the description without copying it, so the
// description must outlive the builder; within build() it does.
struct Builder {
  const RigDesc& d;
  RigBlueprint bp;

  // Returns the new bone's index for use as a parent. Indices stay valid because bones are only
  // appended, but a reference into the vector may not survive the next call. An empty mesh leaves
  // the pointer null, which makes a bare joint.
  int add(std::string name, int parent, Channel channel, glm::vec3 position, glm::quat rotation, MeshData mesh) {
    RigBone b;
    b.name = std::move(name);
    b.parent = parent;
    b.channel = channel;
    b.position = position;
    b.rotation = rotation;
    if (!mesh.empty()) b.mesh = std::make_shared<const MeshData>(std::move(mesh));
    bp.bones.push_back(std::move(b));
    return static_cast<int>(bp.bones.size()) - 1;
  }

  // Spikes along the back between z0 and z1 (bone space), standing on a surface at height y.
  void spikes(MeshData& m, float z0, float z1, float y, float scale, float from, float to) {
    if (d.spikes <= 0) return;
    for (int i = 0; i < d.spikes; ++i) {
      const float u = (static_cast<float>(i) + 0.5f) / static_cast<float>(d.spikes);  // 0 tail end, 1 head end
      // The range is half open, so a spike that falls on a boundary between two body parts is
      // drawn by just one of them. With 8 spikes u runs 0.0625, 0.1875, 0.3125 and so on: the
      // first two belong to the tail, and hips, middle and front get two each. A quadruped's tail
      // draws none, so there the first two are left out.
      if (u < from || u >= to) continue;
      const float local = (u - from) / (to - from);
      const float z = z0 + (z1 - z0) * local;
      // The sine makes the row tallest in the middle, from 0.7 of the size near its ends to 1.3 at
      // u = 0.5. The base is sunk by a tenth of the height so that it does not float above the
      // faceted back.
      const float s = d.spikeSize * scale * (0.7f + 0.6f * std::sin(kPi * u));
      cone(m, {0, y - s * 0.1f, z}, {0, 1, 0.35f}, s, s * 0.4f, d.accent, 4);
    }
  }

  void torso(int& pelvis, int& chest, float pitch) {
    const float L = d.torso.x, W = d.torso.y, H = d.torso.z;
    MeshData hips, mid, front;
    // The hips reach from 0.3 L behind the pelvis joint to 0.1 L in front, and the two sections
    // after them add 0.3 L each, which makes L in total. Each section begins with the radii and
    // height the one before ended with, and its joint sits at that end, so the seams close at
    // rest. Change such a pair together.
    tubeZ(hips, 8, 0.3f * L, 0, {W * 0.36f, H * 0.38f}, -0.1f * L, 0, {W * 0.5f, H * 0.5f}, d.body, d.belly);
    tubeZ(mid, 8, 0.0f, 0, {W * 0.5f, H * 0.5f}, -0.3f * L, 0.02f * H, {W * 0.52f, H * 0.53f}, d.body, d.belly);
    tubeZ(front, 8, 0.0f, 0.02f * H, {W * 0.52f, H * 0.53f}, -0.3f * L, 0.06f * H, {W * 0.4f, H * 0.42f}, d.body, d.belly);
    // Spikes run from the hips (0) over the back to the shoulders (0.55 of the row); the rest is on the tail.
    spikes(hips, 0.3f * L, -0.1f * L, H * 0.44f, 1, 0.25f, 0.45f);
    spikes(mid, 0.0f, -0.3f * L, H * 0.5f, 1, 0.45f, 0.75f);
    spikes(front, 0.0f, -0.3f * L, H * 0.48f, 1, 0.75f, 1.01f);
    pelvis = add("Pelvis", -1, Channel::Pelvis, {0, 0, 0}, rotX(pitch), std::move(hips));
    // The creature's size is set on this root bone alone; the bones below are all laid out in
    // unscaled measures.
    bp.bones[static_cast<size_t>(pelvis)].scale = glm::vec3(d.size);
    const int spine = add("Spine", pelvis, Channel::Spine, {0, 0, -0.1f * L}, {1, 0, 0, 0}, std::move(mid));
    chest = add("Chest", spine, Channel::Chest, {0, 0, -0.3f * L}, {1, 0, 0, 0}, std::move(front));
  }

  void headAndNeck(int chest, bool quadruped) {
    const float L = d.torso.x, H = d.torso.z;
    const float hl = d.head.x, hw = d.head.y, hh = d.head.z;
    const float nl = d.neckLength, nt = d.neckThickness;
    MeshData neck;
    tubeZ(neck, 7, 0.05f, 0, {nt * 0.62f, nt * 0.62f}, -nl, 0, {nt * 0.45f, nt * 0.48f}, d.body, d.belly);
    if (d.mane > 0) neck.append(shapes::ball(d.mane, 1, d.accent), glm::scale(glm::translate(glm::mat4(1), {0, nt * 0.15f, -nl * 0.55f}), {1.15f, 1.2f, 1.0f}));
    // The neck starts a little inside the front of the chest, which ends 0.3 L from its joint, so
    // the joint stays covered when the neck turns.
    const int neckBone = add("Neck", chest, Channel::Neck, {0, H * 0.22f, -0.27f * L}, rotX(d.neckAngle), std::move(neck));

    MeshData head;
    // The z where the skull ends and the muzzle begins, negative because the head points along −Z.
    // With a snout of 0.4 and a head length of 0.5 it is −0.3. Eyes, horns, comb, ears and jaw are
    // placed relative to it.
    const float crown = -(1 - d.snout) * hl;
    tubeZ(head, 7, 0.12f * hl, 0, {hw * 0.4f, hh * 0.42f}, crown, 0, {hw * 0.5f, hh * 0.5f}, d.body, d.belly);
    tubeZ(head, 6, crown, -0.04f * hh, {hw * 0.42f, hh * 0.4f}, -hl, -0.08f * hh, {hw * 0.26f, hh * 0.22f}, d.body, d.belly);
    const float eye = std::max(0.025f, hw * 0.13f);
    for (float side : {-1.0f, 1.0f}) {
      head.append(shapes::box(glm::vec3(eye * 0.6f, eye, eye * 1.2f), d.eye),
                  glm::translate(glm::mat4(1), {side * hw * 0.47f, hh * 0.14f, crown * 0.55f}));
    }
    horns(head, crown);
    if (d.beak > 0) cone(head, {0, -0.05f * hh, -hl * 0.95f}, {0, -0.25f, -1}, d.beak, hh * 0.22f, d.horn, 4);
    if (d.comb > 0) {
      for (int i = 0; i < 3; ++i) {
        const float z = crown * (0.2f + 0.35f * static_cast<float>(i));
        head.append(shapes::box(glm::vec3(hw * 0.12f, d.comb * (1 - 0.2f * static_cast<float>(i)), d.comb * 0.6f), d.accent),
                    glm::translate(glm::mat4(1), {0, hh * 0.45f + d.comb * 0.4f, z}));
      }
    }
    const float tilt = quadruped ? -12.0f : 0.0f;
    // Undoes the neck's angle so that the head stays in line with the body whatever the neck does.
    // A quadruped's nose also dips 12°: a neck at 35° gives −47° here.
    const int headBone = add("Head", neckBone, Channel::Head, {0, 0, -nl}, rotX(-d.neckAngle + tilt), std::move(head));

    MeshData jaw;
    // The length brings the jaw level with the muzzle at common proportions. With a snout of 0.4
    // the joint lies 0.33 of the head length forward and the jaw is 0.68 long, so it ends at 1.01,
    // just by the muzzle's tip.
    tubeZ(jaw, 5, 0, 0, {hw * 0.34f, hh * 0.14f}, -hl * (d.snout + 0.28f), -0.02f * hh, {hw * 0.22f, hh * 0.09f}, d.belly, shade(d.belly, 0.85f));
    // Tusks are the one horn style built here and not in horns(): as part of the jaw's mesh they
    // move when the mouth opens.
    if (d.horns == "tusks") {
      for (float side : {-1.0f, 1.0f}) cone(jaw, {side * hw * 0.22f, 0.02f, -hl * (d.snout + 0.15f)}, {side * 0.35f, 1, -0.45f}, d.hornLength, hw * 0.06f, d.horn, 4);
    }
    add("Jaw", headBone, Channel::Jaw, {0, -hh * 0.24f, crown * 0.55f}, {1, 0, 0, 0}, std::move(jaw));
    ears(headBone, crown);
  }

  // Adds the horns to the head's own mesh, so they need no bones and follow the head. The styles
  // "none" and "tusks" match no branch and add nothing.
  void horns(MeshData& head, float crown) {
    const float hl = d.head.x, hw = d.head.y, hh = d.head.z, len = d.hornLength;
    const float r = std::max(0.02f, len * 0.16f);
    if (d.horns == "swept") {
      for (float s : {-1.0f, 1.0f}) {
        bentHorn(head, {s * hw * 0.3f, hh * 0.38f, 0.0f}, {{s * 0.25f, 0.7f, 1}, {s * 0.2f, 0.3f, 1}}, len, r, d.horn);
        if (d.hornCount >= 4) cone(head, {s * hw * 0.46f, hh * 0.05f, 0.02f}, {s * 0.7f, 0.15f, 1}, len * 0.55f, r * 0.7f, d.horn);
      }
    } else if (d.horns == "straight") {
      for (float s : {-1.0f, 1.0f}) cone(head, {s * hw * 0.28f, hh * 0.44f, crown * 0.2f}, {s * 0.3f, 1, 0.25f}, len, r, d.horn);
    } else if (d.horns == "nose") {
      cone(head, {0, hh * 0.2f, -hl * 0.82f}, {0, 1, -0.3f}, len, r * 1.3f, d.horn);
      cone(head, {0, hh * 0.45f, crown}, {0, 1, 0.1f}, len * 0.45f, r, d.horn);
      for (float s : {-1.0f, 1.0f}) cone(head, {s * hw * 0.4f, hh * 0.3f, 0.08f * hl}, {s * 0.6f, 0.3f, 1}, len * 0.5f, r * 0.8f, d.accent);
    } else if (d.horns == "curled") {
      for (float s : {-1.0f, 1.0f}) {
        // The four directions go up and out, then back, then down, then forward, which bends the
        // horn into a curl beside the head.
        bentHorn(head, {s * hw * 0.3f, hh * 0.42f, 0.0f}, {{s * 0.3f, 1, 0.6f}, {s * 0.5f, 0.1f, 1}, {s * 0.6f, -1, 0.3f}, {s * 0.3f, -0.4f, -1}},
                 len, r * 1.2f, d.horn);
      }
    } else if (d.horns == "antlers") {
      for (float s : {-1.0f, 1.0f}) {
        const glm::vec3 base{s * hw * 0.28f, hh * 0.44f, 0.0f};
        const glm::vec3 beam{s * 0.45f, 1, 0.35f};
        cone(head, base, beam, len, r, d.horn);
        const glm::vec3 dir = glm::normalize(beam);
        // Three tines branch off the beam at 0.35, 0.65 and 0.8 of its length; the beam's
        // direction is normalized so that these fractions are true distances along it.
        cone(head, base + dir * len * 0.35f, {s * 0.1f, 0.7f, -0.9f}, len * 0.4f, r * 0.6f, d.horn, 4);
        cone(head, base + dir * len * 0.65f, {s * 0.5f, 0.9f, -0.5f}, len * 0.35f, r * 0.5f, d.horn, 4);
        cone(head, base + dir * len * 0.8f, {s * 0.9f, 0.5f, 0.4f}, len * 0.3f, r * 0.5f, d.horn, 4);
      }
    } else if (d.horns == "crown") {
      const int n = std::max(1, d.hornCount);
      for (int i = 0; i < n; ++i) {
        // Spreads the horns evenly over an arc from −72° to 72°, where 0° is the top of the head.
        // Five horns stand at −72, −36, 0, 36 and 72 degrees, the outer ones about 0.72 as long as
        // the middle one. A single horn is handled apart because n − 1 would be zero.
        const float a = n == 1 ? 0.0f : (-0.5f + static_cast<float>(i) / static_cast<float>(n - 1)) * kPi * 0.8f;
        cone(head, {std::sin(a) * hw * 0.45f, hh * 0.2f + std::cos(a) * hh * 0.2f, 0.1f * hl}, {std::sin(a) * 0.8f, 0.35f + std::cos(a) * 0.3f, 1},
             len * (0.6f + 0.4f * std::cos(a)), r * 0.8f, d.horn, 4);
      }
    }
  }

  void ears(int headBone, float crown) {
    if (d.ears == "none") return;
    const float hw = d.head.y, hh = d.head.z, el = d.earLength;
    for (float s : {-1.0f, 1.0f}) {
      MeshData ear;
      glm::quat rest{1, 0, 0, 0};
      if (d.ears == "pointed") {
        ear.append(shapes::prism(4, el * 0.35f, 0.0f, el, d.body));
        rest = rotZ(-s * 15);
      } else if (d.ears == "long") {
        ear.append(shapes::prism(4, el * 0.18f, el * 0.08f, el, d.body), glm::scale(glm::mat4(1), {1, 1, 0.5f}));
        rest = rotX(-12) * rotZ(-s * 8);
      } else if (d.ears == "round") {
        ear.append(shapes::ball(el * 0.5f, 0, d.body), glm::translate(glm::mat4(1), {0, el * 0.3f, 0}));
      } else {  // floppy
        ear.append(shapes::prism(4, el * 0.22f, el * 0.12f, el, shade(d.body, 0.85f)), glm::scale(glm::mat4(1), {1, 1, 0.45f}));
        rest = rotZ(s * 80);
      }
      add(s < 0 ? "EarL" : "EarR", headBone, s < 0 ? Channel::EarL : Channel::EarR, {s * hw * 0.3f, hh * 0.4f, crown * 0.15f}, rest,
          std::move(ear));
    }
  }

  void tail(int pelvis, bool quadruped) {
    const float L = d.torso.x, H = d.torso.z;
    const float piece = d.tailLength / 3;
    const bool stub = d.tailLength < 0.35f;
    float r = d.tailThickness * 0.5f;
    int parent = pelvis;
    const Channel channels[] = {Channel::Tail1, Channel::Tail2, Channel::Tail3};
    for (int i = 0; i < 3; ++i) {
      MeshData seg;
      // Every piece ends with the radius the next one begins with. From a starting radius of 1 the
      // joints measure 0.68 and 0.46, and the last piece tapers to about 0.07.
      const float next = i == 2 ? r * 0.15f : r * 0.68f;
      tubeZ(seg, 6, -0.02f, 0, {r, r * 1.05f}, piece, 0, {next, next}, d.body, d.belly);
      if (!quadruped) spikes(seg, 0, piece, r * 0.95f, 0.8f - 0.2f * static_cast<float>(i), 0.25f * static_cast<float>(2 - i) / 3.0f,
                             0.25f * static_cast<float>(3 - i) / 3.0f);
      const glm::vec3 at = i == 0 ? glm::vec3(0, H * 0.12f, 0.28f * L) : glm::vec3(0, 0, piece);
      // The angles add up along the chain, positive meaning down. A long quadruped tail hangs 40°,
      // 52° and 64° below the body's line, a biped's only 6°, 10° and 14°, and a stub on a
      // quadruped stands up by 30° at its root.
      const float droop = i == 0 ? (quadruped ? (stub ? -30.0f : 40.0f) : 6.0f) : (quadruped && !stub ? 12.0f : 4.0f);
      parent = add("Tail" + std::to_string(i + 1), parent, channels[i], at, rotX(droop), std::move(seg));
      r = next;
    }
  }

  // A leg of two pieces hanging from a joint; the foot is kept level at rest.
  void leg(const std::string& upperName, const std::string& lowerName, int parent, Channel upper, Channel lower,
           glm::vec3 at, float length, float upperDeg, float lowerDeg, float pitch, bool hoof) {
    const float t = length * 0.48f, s = length * 0.52f, th = d.legThickness;
    // Subtracting the body's pitch cancels what the leg inherits from the torso, so upperDeg is
    // measured from the vertical. legDrop() relies on this and on the same 0.48 to 0.52 split of
    // the length.
    const int u = add(upperName, parent, upper, at, rotX(upperDeg - pitch), limb(t, th * 0.62f, th * 0.45f, d.body, d.body));
    MeshData shin = limb(s, th * 0.42f, th * 0.3f, shade(d.body, 0.92f), d.body);
    const float footLen = hoof ? th * 0.8f : d.footLength;
    glm::mat4 foot = glm::translate(glm::mat4(1), {0, -s, 0});
    // Turns the foot back by the sum of both leg angles, which levels the sole. A biped's 22° and
    // −44° add up to −22°, so its foot turns by 22°.
    foot = glm::rotate(foot, glm::radians(-(upperDeg + lowerDeg)), kX);
    shin.append(shapes::box(glm::vec3(th * 0.75f, th * 0.32f, footLen), hoof ? d.accent : shade(d.body, 0.85f)),
                glm::translate(foot, {0, 0, -footLen * 0.3f}));
    if (!hoof && !d.style.hop) {
      // The claws are placed in the foot's frame: w = 1 carries the base point through the move to
      // the ankle, while w = 0 turns the direction without shifting it.
      for (float x : {-0.25f, 0.0f, 0.25f}) cone(shin, glm::vec3(foot * glm::vec4(x * th, -th * 0.05f, -footLen * 0.75f, 1)), glm::vec3(foot * glm::vec4(0, -0.2f, -1, 0)), th * 0.35f, th * 0.09f, d.horn, 4);
    }
    add(lowerName, u, lower, {0, -t, 0}, rotX(lowerDeg), std::move(shin));
  }

  // The height of the leg's joint above the sole at rest: the vertical share of both pieces plus
  // half the foot box's height, 0.16 of the 0.32 thicknesses used in leg(). A biped leg of 1 m at
  // 22° and −44° gives about 0.93 m before the foot is added.
  float legDrop(float length, float upperDeg, float lowerDeg) const {
    return length * 0.48f * std::cos(glm::radians(upperDeg)) + length * 0.52f * std::cos(glm::radians(upperDeg + lowerDeg)) +
           d.legThickness * 0.16f;
  }

  void arms(int chest, float pitch) {
    const float L = d.torso.x, W = d.torso.y, H = d.torso.z;
    if (d.armStyle == "none") return;
    for (float s : {-1.0f, 1.0f}) {
      const bool left = s < 0;
      // A wing arm is one flat box against the flank, a single bone without a forearm.
      if (d.armStyle == "wing") {
        MeshData wing;
        wing.append(shapes::box(glm::vec3(0.04f, H * 0.55f, L * 0.6f), d.wing), glm::translate(glm::mat4(1), {0, -H * 0.1f, L * 0.22f}));
        add(left ? "ArmL" : "ArmR", chest, left ? Channel::FrontUpperL : Channel::FrontUpperR, {s * W * 0.5f, H * 0.05f, 0.05f * L},
            rotZ(s * 6), std::move(wing));
        continue;
      }
      const float a = d.armLength, th = d.armThickness;
      const int upper = add(left ? "ArmL" : "ArmR", chest, left ? Channel::FrontUpperL : Channel::FrontUpperR,
                            {s * W * 0.42f, -H * 0.18f, -0.2f * L}, rotX(35 - pitch) * rotZ(s * 10), limb(a * 0.5f, th, th * 0.8f, d.body, d.belly));
      MeshData fore = limb(a * 0.5f, th * 0.8f, th * 0.65f, d.body, d.belly);
      for (float x : {-0.5f, 0.0f, 0.5f}) cone(fore, {x * th, -a * 0.5f, -th * 0.3f}, {0, -1, -0.6f}, th * 1.3f, th * 0.25f, d.horn, 4);
      add(left ? "ForearmL" : "ForearmR", upper, left ? Channel::FrontLowerL : Channel::FrontLowerR, {0, -a * 0.5f, 0}, rotX(55),
          std::move(fore));
    }
  }

  void wings(int chest) {
    if (d.wingSpan <= 0) return;
    const float L = d.torso.x, W = d.torso.y, H = d.torso.z;
    // Each side is an inner piece of 0.2 and a tip of 0.28 of the span. A span of 5 gives 1.0 and
    // 1.4, so 2.4 on either side of the shoulder joints.
    const float u = d.wingSpan * 0.2f, v = d.wingSpan * 0.28f, c = d.wingChord;
    // A bare joint with no channel: it holds both wings at the shoulders and is not animated
    // itself.
    const int root = add("Wings", chest, Channel::Count, {0, H * 0.4f, 0.05f * L}, {1, 0, 0, 0}, {});
    const glm::vec4 under = shade(d.wing, 0.75f);
    for (float s : {-1.0f, 1.0f}) {
      const bool left = s < 0;
      // Bone spars along ±X, and the membrane trailing back (+Z).
      MeshData arm;
      MeshData spar;
      tubeZ(spar, 5, 0, 0, {0.07f, 0.07f}, -u, 0, {0.05f, 0.05f}, d.body, d.body);
      // tubeZ builds along −Z, so a quarter turn about Y lays the spar out along +X for the right
      // side and −X for the left.
      arm.append(spar, glm::rotate(glm::mat4(1), s * -kPi / 2, kY));
      sheet(arm, {0, 0, -0.03f}, {s * u, 0, -0.02f}, {s * u, 0, c * 0.55f}, {0, 0, c * 0.8f}, d.wing, under);
      const int wing = add(left ? "WingL" : "WingR", root, left ? Channel::WingL : Channel::WingR, {s * W * 0.28f, 0, 0}, {1, 0, 0, 0},
                           std::move(arm));
      MeshData tip;
      MeshData finger;
      tubeZ(finger, 5, 0, 0, {0.05f, 0.05f}, -v, 0, {0.02f, 0.02f}, d.body, d.body);
      tip.append(finger, glm::rotate(glm::mat4(1), s * -kPi / 2, kY));
      // The tip's membrane is 0.55 of the chord deep at its root, the depth at which the inner
      // piece ends, so the two edges meet at the joint.
      sheet(tip, {0, 0, -0.02f}, {s * v, 0, 0.05f}, {s * v * 0.6f, 0, c * 0.5f}, {0, 0, c * 0.55f}, d.wing, under);
      for (int k = 1; k <= 3; ++k) {  // scalloped trailing edge
        // The triangles are centred at 0.2, 0.4 and 0.6 of the tip's length and are 0.2 wide, so
        // they stand side by side without overlapping.
        const float x = s * v * (0.2f * static_cast<float>(k));
        sheetTriangle(tip, {x - s * v * 0.1f, 0, c * (0.55f - 0.02f * static_cast<float>(k))}, {x + s * v * 0.1f, 0, c * (0.54f - 0.02f * static_cast<float>(k))},
                            {x, 0, c * (0.68f - 0.04f * static_cast<float>(k))}, d.wing, under);
      }
      add(left ? "WingTipL" : "WingTipR", wing, left ? Channel::WingTipL : Channel::WingTipR, {s * u, 0, 0}, {1, 0, 0, 0}, std::move(tip));
    }
  }

  void creature() {
    const bool quadruped = d.kind == RigDesc::Kind::Quadruped;
    const float L = d.torso.x, W = d.torso.y, H = d.torso.z;
    // Rest leg angles: upper forward, lower back, so knees read as bent.
    const float hindUpper = quadruped ? 14.0f : 22.0f, hindLower = quadruped ? -26.0f : -44.0f;
    const float hindDrop = legDrop(d.legLength, hindUpper, hindLower);
    float pitch = quadruped ? 0.0f : 8.0f;
    if (quadruped) {
      const float frontDrop = legDrop(d.frontLegLength, 4, -4);
      // Compares the shoulder and hip heights the two pairs of legs ask for and tilts the body to
      // fit. The forelegs hang 0.16 H below the chest's axis and the hind legs 0.1 H below the
      // pelvis's, and the joints are 0.1 + 0.3 + 0.22 = 0.62 L apart. A shoulder 0.2 m higher on a
      // body of 1 m gives about 18°.
      pitch = glm::degrees(std::atan2(frontDrop + H * 0.16f - (hindDrop + H * 0.1f), 0.62f * L));
      pitch = std::clamp(pitch, -25.0f, 25.0f);
    }
    const float hip = hindDrop + H * 0.1f;
    int pelvis = 0, chest = 0;
    torso(pelvis, chest, pitch);
    // Fills in the position torso() left at zero. The scale on this bone does not reach its own
    // position, so the height is multiplied by the size here to bring the hind soles to the
    // ground.
    bp.bones[static_cast<size_t>(pelvis)].position = {0, hip * d.size, 0};
    bp.hipHeight = hip * d.size;
    tail(pelvis, quadruped);
    const float hindX = W * (quadruped ? 0.3f : 0.38f);
    for (float s : {-1.0f, 1.0f}) {
      const bool left = s < 0;
      // A foot shorter than the leg is thick is built as a hoof, without claws.
      leg(quadruped ? (left ? "HindLegL" : "HindLegR") : (left ? "ThighL" : "ThighR"),
          quadruped ? (left ? "HindShinL" : "HindShinR") : (left ? "ShinL" : "ShinR"), pelvis,
          left ? Channel::HindUpperL : Channel::HindUpperR, left ? Channel::HindLowerL : Channel::HindLowerR, {s * hindX, -H * 0.1f, 0},
          d.legLength, hindUpper, hindLower, pitch, d.footLength < d.legThickness);
    }
    if (quadruped) {
      for (float s : {-1.0f, 1.0f}) {
        const bool left = s < 0;
        leg(left ? "FrontLegL" : "FrontLegR", left ? "FrontShinL" : "FrontShinR", chest, left ? Channel::FrontUpperL : Channel::FrontUpperR,
            left ? Channel::FrontLowerL : Channel::FrontLowerR, {s * W * 0.32f, -H * 0.16f, -0.22f * L}, d.frontLegLength, 4, -4, pitch,
            d.footLength < d.legThickness);
      }
    } else {
      arms(chest, pitch);
    }
    wings(chest);
    headAndNeck(chest, quadruped);
  }

  // For a door the torso's three measures are read as width, depth and height. The origin is on
  // the ground in the middle of the opening, and the posts and lintel stand outside it, so the
  // full width stays free.
  void door() {
    const float w = d.torso.x, h = d.torso.z, depth = d.torso.y;
    MeshData frame;
    const float post = 0.16f;
    for (float s : {-1.0f, 1.0f}) {
      frame.append(shapes::box({post, h, depth}, d.accent), glm::translate(glm::mat4(1), {s * (w / 2 + post / 2), h / 2, 0}));
    }
    frame.append(shapes::box({w + 2 * post, post, depth}, d.accent), glm::translate(glm::mat4(1), {0, h + post / 2, 0}));
    const int root = add("Frame", -1, Channel::Count, {0, 0, 0}, {1, 0, 0, 0}, std::move(frame));
    bp.bones[static_cast<size_t>(root)].scale = glm::vec3(d.size);
    MeshData panel;
    const int planks = 4;
    for (int i = 0; i < planks; ++i) {
      const float pw = w / planks;
      // The planks run from x = 0 to w instead of being centred, because the door bone sits at the
      // opening's left edge: turning that bone swings the panel about its hinge.
      panel.append(shapes::box({pw * 0.96f, h * 0.98f, depth * 0.35f}, i % 2 ? d.body : shade(d.body, 0.88f)),
                   glm::translate(glm::mat4(1), {pw * (static_cast<float>(i) + 0.5f), h / 2, 0}));
    }
    for (float y : {0.25f, 0.75f}) {
      panel.append(shapes::box({w * 0.9f, 0.08f, depth * 0.45f}, d.horn), glm::translate(glm::mat4(1), {w * 0.47f, h * y, 0}));
    }
    add("Door", root, Channel::Door, {-w / 2, 0, 0}, {1, 0, 0, 0}, std::move(panel));
    // A door has no hips; the field holds its height at full size.
    bp.hipHeight = h * d.size;
  }
};

}  // namespace

// A linear search that returns the first match, or −1 when this creature has no such bone, so
// callers must test the result before using it as an index.
int RigBlueprint::find(const std::string& boneName) const {
  for (size_t i = 0; i < bones.size(); ++i) {
    if (bones[i].name == boneName) return static_cast<int>(i);
  }
  return -1;
}

size_t RigBlueprint::triangleCount() const {
  size_t n = 0;
  for (const RigBone& b : bones) n += b.mesh ? b.mesh->triangleCount() : 0;
  return n;
}

// The description is needed only during the call: the blueprint takes copies of the name and style
// and owns its meshes.
std::shared_ptr<const RigBlueprint> RigBlueprint::build(const RigDesc& desc) {
  Builder b{desc, {}};
  b.bp.name = desc.name;
  b.bp.style = desc.style;
  if (desc.kind == RigDesc::Kind::Door) {
    b.door();
  } else {
    b.creature();
  }
  return std::make_shared<const RigBlueprint>(std::move(b.bp));
}

std::shared_ptr<const RigBlueprint> RigBlueprint::load(const std::filesystem::path& contentDir, const std::string& name) {
  static std::mutex mutex;
  // Weak pointers keep the cache from holding blueprints alive. Once the last user lets go, the
  // next load reads the file again and replaces the dead entry.
  static std::unordered_map<std::string, std::weak_ptr<const RigBlueprint>> cache;
  const std::string key = (contentDir / "creatures" / name).lexically_normal().string();
  // Held through reading and building, so two threads asking for the same rig cannot both build
  // it; requests for other rigs wait as well. If anything throws, the lock is released and no
  // entry is stored, so a later call tries again.
  std::lock_guard lock(mutex);
  if (auto it = cache.find(key); it != cache.end()) {
    if (auto alive = it->second.lock()) return alive;
  }
  const std::string where = (contentDir / "creatures" / (name + ".rig.json")).string();
  RigDesc desc;
  try {
    desc = RigDesc::fromJson(RigDesc::readMerged(contentDir.string(), name), where);
  } catch (const nlohmann::json::exception& e) {
    // A JSON library error, such as a key with the wrong type, is passed on as a SceneError naming
    // the file, so callers have one type to catch.
    throw SceneError(where + ": " + e.what());
  }
  // Must come before build(), which copies the name into the blueprint.
  desc.name = name;
  auto blueprint = build(desc);
  cache[key] = blueprint;
  return blueprint;
}

}  // namespace platform
