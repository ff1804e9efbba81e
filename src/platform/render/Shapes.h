#pragma once
// Procedural low-poly shapes: the primitives creatures are built from and the props, plants and
// stand-in animals the levels place. Every shape is flat-shaded, sits on y = 0 unless said
// otherwise, and is coloured by its vertices (a MeshRenderer's tint multiplies that).

#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/render/MeshData.h"

namespace platform::shapes {

// ---- primitives (centred on the origin) ----
MeshData box(const glm::vec3& size, const glm::vec4& color);
// A prism of `sides` around +Y, from y = 0 to y = height; radii at bottom and top (top 0: cone).
MeshData prism(int sides, float bottomRadius, float topRadius, float height, const glm::vec4& color);
// A faceted ball: an icosahedron subdivided `detail` times (0: 20 faces).
MeshData ball(float radius, int detail, const glm::vec4& color);
// A ring in the XY plane (facing ±Z), for checkpoints and coins' rims.
MeshData torus(float radius, float thickness, int segments, int sides, const glm::vec4& color);

// ---- named shapes content can use ----
// "box", "ball", "cylinder", "cone", "pine", "broadleaf", "rock", "grass", "cave", "bridge",
// "bridge_burnt", "cage", "coin", "door", "ring", "fence", "animal", "bird", "dragon", and the
// far versions of the plants "pine_far", "broadleaf_far", "rock_far".
// Built once and shared; nullptr for an unknown name.
std::shared_ptr<const MeshData> named(const std::string& name);
std::vector<std::string> names();

}  // namespace platform::shapes
