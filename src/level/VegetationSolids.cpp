#include "level/VegetationSolids.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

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

constexpr int kTrunkSides = 8;
constexpr float kTrunkFoot = 0.5f;  // metres a trunk reaches below its base, for ground sloping under it

// Appends a mesh placed in the world to a collider's triangles.
void append(SolidTriangles& out, const platform::MeshData& mesh, const glm::mat4& place) {
  const auto base = static_cast<unsigned>(out.vertices.size());
  for (const glm::vec3& p : mesh.positions) out.vertices.push_back(glm::vec3(place * glm::vec4(p, 1.0f)));
  for (std::uint32_t i : mesh.indices) out.triangles.push_back(base + i);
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
  SolidTriangles rocks;
  for (const platform::Vegetation::Instance& inst : vegetation->instances()) {
    if (inst.kind != platform::Vegetation::Kind::Rock) continue;
    // As the renderer draws it: turned by yaw about +Y, scaled, on its spot.
    const glm::mat4 place = glm::scale(glm::rotate(glm::translate(glm::mat4(1.0f), inst.position), inst.yaw, glm::vec3(0, 1, 0)),
                                       glm::vec3(inst.scale));
    append(rocks, *rock, place);
  }
  SolidTriangles trunks;
  for (const platform::Vegetation::Trunk& trunk : vegetation->trunks()) {
    const platform::MeshData post =
        platform::shapes::prism(kTrunkSides, trunk.radius, trunk.radius, trunk.height + kTrunkFoot, glm::vec4(1.0f));
    append(trunks, post, glm::translate(glm::mat4(1.0f), trunk.base - glm::vec3(0, kTrunkFoot, 0)));
  }
  // In world axes: the solids hang from an object at the origin.
  platform::GameObject& holder = world().createObject("VegetationSolids", &gameObject());
  holder.transform().setPosition(glm::vec3(0.0f));
  holder.transform().setRotation(glm::quat(1, 0, 0, 0));
  platform::GameObject& rockHolder = world().createObject("Rocks", &holder);
  platform::GameObject& trunkHolder = world().createObject("Trunks", &holder);
  addSolidSurface(rockHolder, std::move(rocks), /*obstacle=*/false, /*landable=*/true);
  addSolidSurface(trunkHolder, std::move(trunks), /*obstacle=*/false, /*landable=*/false);
}

void VegetationSolids::Register(platform::TypeRegistry& registry) { registry.add<VegetationSolids>("VegetationSolids"); }
