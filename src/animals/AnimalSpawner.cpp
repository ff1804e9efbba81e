/*
 * Fills each herd with animals at start and, when respawnSeconds is positive, looks once a second
 * for ones to replace. Every animal has a slot that outlives it: spawn fills the slot, alive reads
 * the animal's state through it, and KeepAlive times the gap and refills it. findPlace picks the
 * ground by random trial, and inSight holds back both the removal of a carcass and the choice of a
 * new place.
 */
#include "animals/AnimalSpawner.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <glm/gtc/quaternion.hpp>

#include "animals/EnemyAI.h"
#include "creature/BlendTreeController.h"
#include "platform/core/Log.h"
#include "platform/core/SceneDesc.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/navigation/NavigationService.h"
#include "platform/render/Camera.h"
#include "platform/terrain/Terrain.h"

namespace {

constexpr double kCheckEvery = 1;        // game seconds between looks at the herds
constexpr int kPlaceTries = 24;          // random points tried for one animal
constexpr float kDryAbove = 0.4f;        // metres above the water level an animal may stand
constexpr float kViewCone = 0.5f;        // cosine of the half-angle in front of the camera counted as seen (60°)
const glm::vec3 kMeshSearch{3, 40, 3};   // half extents of the search for mesh under a point, metres

}  // namespace

void AnimalSpawner::start() {
  for (size_t h = 0; h < herds.size(); ++h) {
    if (!herds[h].kind) continue;
    for (int i = 0; i < herds[h].count; ++i) {
      // Slots are added only here, before KeepAlive starts, so the references it holds while
      // looping stay valid.
      slots_.push_back(Slot{h, {}, {}, -1});
      spawn(slots_.back(), false);
    }
  }
  if (respawnSeconds > 0) startRoutine(KeepAlive());
}

// EnemyAI switches itself off when it dies, so a disabled script means dead even while the carcass
// is still there.
bool AnimalSpawner::alive(const Slot& slot) { return slot.animal && slot.ai && slot.ai->enabled(); }

int AnimalSpawner::livingCount() const {
  return static_cast<int>(std::count_if(slots_.begin(), slots_.end(), [](const Slot& s) { return alive(s); }));
}

platform::Routine AnimalSpawner::KeepAlive() {
  for (;;) {
    co_await platform::waitForSeconds(kCheckEvery);
    const double now = time().time;
    for (Slot& slot : slots_) {
      if (alive(slot)) continue;
      // The wait runs from the look that first finds the animal missing: noticed at 100 s with
      // respawnSeconds 30, it is due from 130 s.
      if (slot.goneAt < 0) slot.goneAt = now;
      if (now - slot.goneAt < respawnSeconds) continue;
      // The carcass goes only where nobody sees it; until then the replacement waits too.
      if (slot.animal) {
        if (inSight(slot.animal->transform().position())) continue;
        world().destroy(*slot.animal);
      }
      spawn(slot, true);
    }
  }
}

void AnimalSpawner::spawn(Slot& slot, bool unseen) {
  const AnimalHerd& herd = herds[slot.herd];
  glm::vec3 at;
  if (!findPlace(herd, unseen, at)) {
    // goneAt is left as it was, so a slot whose wait is over tries again at the next look instead
    // of waiting the full time once more.
    slot.animal = {};
    slot.ai = {};
    return;  // tried again at the next look
  }
  const float yaw = world().random().range(0.0f, 2.0f * std::numbers::pi_v<float>);
  platform::GameObject& animal =
      world().instantiate(*herd.kind, at, glm::angleAxis(yaw, glm::vec3(0, 1, 0)), &gameObject());
  animal.setName(herd.name + " " + std::to_string(++made_));
  slot.animal = &animal;
  slot.ai = animal.getComponent<EnemyAI>();
  slot.goneAt = -1;
  // Without an EnemyAI the animal never counts as living, so livingCount leaves it out.
  if (!slot.ai) platform::log::warn("herd \"{}\": its kind \"{}\" has no EnemyAI", herd.name, herd.kind->name);
}

// Writes out only on success; after kPlaceTries rejected points it returns false, which happens
// when the area is mostly water, off the mesh or in view.
bool AnimalSpawner::findPlace(const AnimalHerd& herd, bool unseen, glm::vec3& out) {
  const platform::Terrain* terrain = platform::Terrain::find(world());
  const auto* nav = world().service<platform::NavigationService>();
  auto& random = world().random();
  for (int i = 0; i < kPlaceTries; ++i) {
    // Uniform over the disc.
    const float r = herd.radius * std::sqrt(random.value());
    const float a = random.range(0.0f, 2.0f * std::numbers::pi_v<float>);
    glm::vec3 p(herd.center.x + r * std::cos(a), 0.0f, herd.center.y + r * std::sin(a));
    if (terrain != nullptr) {
      const platform::Heightmap& ground = *terrain->heightmap;
      if (!ground.contains(p.x, p.z)) continue;
      p.y = ground.height(p.x, p.z);
      if (p.y < ground.waterLevel() + kDryAbove) continue;
    }
    if (nav != nullptr && nav->hasMesh()) {
      const auto onMesh = nav->nearestPoint(p, kMeshSearch);
      if (!onMesh) continue;
      // The mesh may move the point sideways, so the ground height is read again at the new x and
      // z.
      p = glm::vec3(onMesh->x, p.y, onMesh->z);
      if (terrain != nullptr) p.y = terrain->heightmap->height(p.x, p.z);
    }
    if (unseen && inSight(p)) continue;
    out = p;
    return true;
  }
  return false;
}

bool AnimalSpawner::inSight(const glm::vec3& point) const {
  if (BlendTreeController::Instance) {
    // Nearness to the creature counts as seen whichever way the camera looks.
    if (glm::distance(point, BlendTreeController::Instance->transform().position()) < unseenDistance) return true;
  }
  if (const platform::Camera* camera = platform::Camera::main(world())) {
    const platform::Transform& eye = camera->transform();
    const glm::vec3 to = point - eye.position();
    const float distance = glm::length(to);
    if (distance < unseenDistance) return true;
    // A point 100 m away and 45° off the view axis gives 0.71 and counts as seen; at 90° it gives
    // 0 and does not. Hills in between are not considered.
    if (distance < camera->farClip && glm::dot(to / distance, eye.forward()) > kViewCone) return true;
  }
  return false;
}

void AnimalSpawner::Register(platform::TypeRegistry& registry) {
  registry.add<AnimalSpawner>("AnimalSpawner")
      .field("herds", &AnimalSpawner::herds)
      .field("respawnSeconds", &AnimalSpawner::respawnSeconds)
      .field("unseenDistance", &AnimalSpawner::unseenDistance);
}
