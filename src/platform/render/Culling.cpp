/*
 * Decides by bounding sphere what gets drawn: isDrawn drops small, distant things with a cheap
 * distance test, then asks the frustum's six planes about the rest.
 */
#include "platform/render/Culling.h"

#include <algorithm>

#include "platform/core/Settings.h"

namespace platform {

Frustum::Frustum(const glm::mat4& m) {
  // glm stores columns, so the transpose makes t[i] the matrix's row i; row 3 plus or minus
  // another row gives a plane facing inwards.
  const glm::mat4 t = glm::transpose(m);
  planes = {t[3] + t[0], t[3] - t[0], t[3] + t[1], t[3] - t[1], t[3] + t[2], t[3] - t[2]};
  // Unit normals make the plane test a true distance, comparable with a radius.
  for (glm::vec4& p : planes) p /= glm::length(glm::vec3(p));
}

bool Frustum::sees(const glm::vec3& c, float r) const {
  for (const glm::vec4& p : planes) {
    if (glm::dot(glm::vec3(p), c) + p.w < -r) return false;
  }
  return true;
}

CullDistances CullDistances::fromSettings(const Settings& s) {
  CullDistances d;
  d.smallRadius = std::max(0.0f, s.getFloat("render.smallThingRadius", d.smallRadius));
  d.smallDistance = std::max(0.0f, s.getFloat("render.smallThingDistance", d.smallDistance));
  d.grassDistance = std::max(0.0f, s.getFloat("render.grassDistance", d.grassDistance));
  return d;
}

bool isDrawn(const Frustum& frustum, const glm::vec3& eye, const glm::vec3& centre, float radius,
             const CullDistances& distances) {
  if (radius <= distances.smallRadius && glm::distance(eye, centre) - radius > distances.smallDistance) return false;
  return frustum.sees(centre, radius);
}

}  // namespace platform
