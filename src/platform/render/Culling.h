#pragma once
// What the renderer leaves out: things whose bounding sphere lies outside the camera's view
// frustum, and small things far away (an animal, a rock, grass: a few pixels across there,
// lost in the haze). The distances come from content/settings.json, section "render"
// (docs/tuning.md).

#include <array>

#include <glm/glm.hpp>

namespace platform {

class Settings;

// The six planes of a view frustum (from a projection times view matrix), for sphere tests.
struct Frustum {
  std::array<glm::vec4, 6> planes;
  explicit Frustum(const glm::mat4& viewProj);
  // False only when the sphere lies wholly outside one of the planes.
  [[nodiscard]] bool sees(const glm::vec3& centre, float radius) const;
};

struct CullDistances {
  float smallRadius = 1.5f;      // metres: a bounding sphere this size or smaller is a small thing
  float smallDistance = 150.0f;  // metres from the eye to its sphere beyond which it is not drawn
  float grassDistance = 45.0f;   // metres from the eye to a patch of grass beyond which it is not drawn

  static CullDistances fromSettings(const Settings& settings);
};

// Whether a thing with this bounding sphere is drawn by a camera at `eye` seeing `frustum`.
[[nodiscard]] bool isDrawn(const Frustum& frustum, const glm::vec3& eye, const glm::vec3& centre, float radius,
                           const CullDistances& distances);

}  // namespace platform
