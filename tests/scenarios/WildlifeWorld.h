#pragma once
// The real game scene with the animals a test puts there: the free-mode herds are left out
// (their spawner keeps its herds empty), the creature stands where the test places it and the
// test makes the animals it needs from their prefabs, at a distance it chooses.

#include <cmath>
#include <string>

#include <gtest/gtest.h>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "animals/AnimalSpawner.h"
#include "animals/EnemyAI.h"
#include "creature/BlendTreeController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/navigation/NavigationService.h"
#include "platform/physics/Rigidbody.h"
#include "platform/terrain/Heightmap.h"
#include "platform/terrain/Terrain.h"
#include "scenarios/GameSceneWorld.h"

namespace test {

// Open, flat ground of the west plain: room on every side, no trees near.
inline constexpr glm::vec2 kOpenGround{-140.0f, -70.0f};

struct WildlifeWorld {
  // mode 1: free mode; mode 0: career level `level`.
  explicit WildlifeWorld(int mode = 1, int level = 1) : game(mode, level, 0) {
    if (AnimalSpawner* spawner = freeModeSpawner(game)) spawner->herds.clear();
    game.run(0.5);
    creature = BlendTreeController::Instance.get();
  }

  // Free mode's spawner, on the switched-off free-mode content until the game starts it.
  static AnimalSpawner* freeModeSpawner(const GameSceneWorld& game) {
    platform::Scene& scene = game.world->activeScene();
    for (size_t i = 0; i < scene.rootCount(); ++i) {
      if (scene.root(i)->name() != "FreeMode") continue;
      if (platform::GameObject* wildlife = scene.root(i)->findChild("Wildlife")) return wildlife->getComponent<AnimalSpawner>();
    }
    return nullptr;
  }

  [[nodiscard]] float ground(float x, float z) const {
    return platform::Terrain::find(*game.world)->heightmap->height(x, z);
  }
  // The ground under (x, z).
  [[nodiscard]] glm::vec3 onGround(glm::vec2 at) const { return {at.x, ground(at.x, at.y), at.y}; }
  // A heading in degrees, turned right as seen from above (0 faces −Z, 90 faces +X).
  static glm::quat yaw(float degrees) { return glm::angleAxis(glm::radians(-degrees), glm::vec3(0, 1, 0)); }

  // Puts the creature there at once (its body switched off for the move, as a spawn point does).
  void placeCreature(glm::vec2 at, float yawDegrees = 0) {
    auto* body = creature->gameObject().getComponent<platform::Rigidbody>();
    body->setEnabled(false);
    creature->transform().setPosition(onGround(at) + glm::vec3(0, 0.05f, 0));
    creature->transform().setRotation(yaw(yawDegrees));
    body->setEnabled(true);
  }
  [[nodiscard]] glm::vec3 creaturePosition() const { return creature->transform().position(); }

  // A new animal of a kind ("goat", "wolf") on the ground at (x, z), facing the creature.
  EnemyAI& animal(const std::string& kind, glm::vec2 at) {
    auto prefab = game.world->scenes().prefab("animals/" + kind);
    const glm::vec3 p = onGround(at);
    const glm::vec3 to = creaturePosition() - p;
    const glm::quat facing = glm::angleAxis(std::atan2(-to.x, -to.z), glm::vec3(0, 1, 0));
    platform::GameObject& o = game.world->instantiate(*prefab, p, facing);
    return *o.getComponent<EnemyAI>();
  }

  [[nodiscard]] static float flatDistance(const glm::vec3& a, const glm::vec3& b) {
    return glm::length(glm::vec2(a.x - b.x, a.z - b.z));
  }

  GameSceneWorld game;
  BlendTreeController* creature = nullptr;
};

}  // namespace test
