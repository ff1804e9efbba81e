#include "level/VegetationSolids.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "level/SolidSurface.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"
#include "platform/render/MeshData.h"
#include "platform/render/Shapes.h"
#include "platform/render/Vegetation.h"

namespace {

constexpr int kPostSides = 8;
constexpr float kPostFoot = 0.5f;  // metres a post reaches below its foot

// Appends an upright octagonal post standing on `foot`, `height` metres tall, reaching a little
// below the foot for ground that slopes under it.
void appendPost(SolidTriangles& out, const glm::vec3& foot, float radius, float height) {
  const platform::MeshData post =
      platform::shapes::prism(kPostSides, radius, radius, height + kPostFoot, glm::vec4(1.0f));
  const auto base = static_cast<unsigned>(out.vertices.size());
  const glm::vec3 bottom = foot - glm::vec3(0, kPostFoot, 0);
  for (const glm::vec3& p : post.positions) out.vertices.push_back(p + bottom);
  for (std::uint32_t i : post.indices) out.triangles.push_back(base + i);
}

}  // namespace

void VegetationSolids::awake() {
  const auto* vegetation = gameObject().getComponent<platform::Vegetation>();
  const auto rock = platform::shapes::named("rock");
  if (vegetation == nullptr || !rock) {
    platform::log::warn("VegetationSolids on \"{}\": no Vegetation on the object; rocks and trees stay passable",
                        gameObject().name());
    return;
  }
  // A rock is a post as wide as the scatter's radius (where navigation cuts it out) up to the top
  // of its drawn shape: upright sides stop the creature, where the shape's rounded flanks would
  // let the body ride up over it. The "rock" shape is 1 m in radius at scale 1.
  float unitTop = 0;
  for (const glm::vec3& p : rock->positions) unitTop = std::max(unitTop, p.y);
  SolidTriangles rocks;
  for (const glm::vec4& r : vegetation->obstacles()) appendPost(rocks, glm::vec3(r), r.w, unitTop * r.w);
  SolidTriangles trunks;
  for (const platform::Vegetation::Trunk& trunk : vegetation->trunks()) appendPost(trunks, trunk.base, trunk.radius, trunk.height);
  // In world axes: the solids hang from an object at the origin.
  platform::GameObject& holder = world().createObject("VegetationSolids", &gameObject());
  holder.transform().setPosition(glm::vec3(0.0f));
  holder.transform().setRotation(glm::quat(1, 0, 0, 0));
  platform::GameObject& rockHolder = world().createObject("Rocks", &holder);
  platform::GameObject& trunkHolder = world().createObject("Trunks", &holder);
  addSolidSurface(rockHolder, std::move(rocks), /*landable=*/true);
  addSolidSurface(trunkHolder, std::move(trunks), /*landable=*/false);
}

void VegetationSolids::Register(platform::TypeRegistry& registry) { registry.add<VegetationSolids>("VegetationSolids"); }
