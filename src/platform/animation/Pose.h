#pragma once
// A creature's pose as offsets from its rig's rest pose, one rotation per body channel, plus a
// shift of the pelvis. Procedural clips write poses; a rig blends them by the animator's
// weights and applies the result to its bone objects.
//
// Rotations are degrees about the bone's own axes (x, y, z), applied y, then x, then z, in the
// right-handed sense: +x swings a hanging limb forward, lifts a nose (and so shuts a jaw) and
// lowers a tail that points back; +y turns a head to
// the left and sweeps a left wing back, +z lifts a right wing and lowers a left one. Clips
// write left and right channels explicitly; mirrored() turns a left-side rotation into the
// matching right-side one.

#include <array>
#include <cstddef>
#include <cstdint>

#include <glm/glm.hpp>

namespace platform {

enum class Channel : std::uint8_t {
  Pelvis, Spine, Chest, Neck, Head, Jaw,
  Tail1, Tail2, Tail3,
  FrontUpperL, FrontLowerL, FrontUpperR, FrontLowerR,  // arms of a biped, forelegs of a quadruped
  HindUpperL, HindLowerL, HindUpperR, HindLowerR,      // thighs and shins
  WingL, WingTipL, WingR, WingTipR,
  EarL, EarR,
  Door,
  Count
};
constexpr std::size_t kChannelCount = static_cast<std::size_t>(Channel::Count);

struct Pose {
  std::array<glm::vec3, kChannelCount> rotation{};  // degrees, see above
  glm::vec3 pelvisShift{0.0f};                      // in hip heights (1 = the rest hip height)

  glm::vec3& operator[](Channel c) { return rotation[static_cast<std::size_t>(c)]; }
  const glm::vec3& operator[](Channel c) const { return rotation[static_cast<std::size_t>(c)]; }

  // this += other × weight
  void accumulate(const Pose& other, float weight) {
    for (std::size_t i = 0; i < kChannelCount; ++i) rotation[i] += other.rotation[i] * weight;
    pelvisShift += other.pelvisShift * weight;
  }
};

// The right-side rotation that mirrors a left-side one.
inline glm::vec3 mirrored(const glm::vec3& left) { return {left.x, -left.y, -left.z}; }

}  // namespace platform
