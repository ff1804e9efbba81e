#pragma once
// Puts the animals of a stretch of content into the world: herds and packs, each a number of one
// kind (an animal prefab) scattered over a round area of its habitat. Free mode's content holds
// one for the whole landscape; a career level's content may hold one for its group. The animals
// are made when the spawner first runs, as its children, on the navigation mesh (never in deep
// water), each facing a random way.
//
// Free mode lasts twenty minutes, so its spawner keeps the world alive: an animal that has died
// (its EnemyAI switched off: killed, or caught in the creature's mouth) or gone (eaten) is
// replaced respawnSeconds later by a new one of its herd, out of the player's sight: no nearer
// the creature than unseenDistance and not in front of the camera. The carcass left behind, if
// still uneaten, goes at the same moment. A respawnSeconds of 0 replaces nothing (career levels).

#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "platform/core/TypeRegistry.h"

class EnemyAI;

// One herd or pack: `count` animals of one kind within `radius` of `center`.
struct AnimalHerd {
  std::string name;                             // names its animals ("Plains goats 3")
  std::shared_ptr<const platform::Prefab> kind; // the animal's prefab ("animals/goat")
  int count = 0;
  glm::vec2 center{0.0f};                       // world x, z, metres
  float radius = 10;                            // metres

  static void describeFields(platform::FieldList<AnimalHerd>& f) {
    f.field("name", &AnimalHerd::name)
        .field("kind", &AnimalHerd::kind)
        .field("count", &AnimalHerd::count)
        .field("center", &AnimalHerd::center)
        .field("radius", &AnimalHerd::radius);
  }
};

class AnimalSpawner : public platform::Behaviour {
 public:
  std::vector<AnimalHerd> herds;
  float respawnSeconds = 0;   // game seconds from a death to its replacement; 0: never replaced
  float unseenDistance = 70;  // metres from the creature within which no animal appears or vanishes

  void start() override;

  // The animals now living (not dead, caught or gone).
  [[nodiscard]] int livingCount() const;
  [[nodiscard]] int spawnedCount() const { return static_cast<int>(slots_.size()); }

  static void Register(platform::TypeRegistry& registry);

 private:
  struct Slot {
    size_t herd = 0;
    platform::Ref<platform::GameObject> animal;
    platform::Ref<EnemyAI> ai;
    double goneAt = -1;  // game time it died or went; −1 while it lives
  };

  platform::Routine KeepAlive();
  void spawn(Slot& slot, bool unseen);
  // A place in the herd's area on walkable dry ground (and out of sight when asked), if any.
  [[nodiscard]] bool findPlace(const AnimalHerd& herd, bool unseen, glm::vec3& out);
  [[nodiscard]] bool inSight(const glm::vec3& point) const;
  [[nodiscard]] static bool alive(const Slot& slot);

  std::vector<Slot> slots_;
  int made_ = 0;  // animals made so far, for their names
};
