#pragma once
// A hit volume: a trigger on an attacking body part or effect (the creature's claw and fire
// volumes, an animal's bite). The attacker switches it on for a short window. Whatever enters
// it is pushed along the volume's forward; an animal ("Enemy") takes DamageToEnemy unless the
// volume is itself an animal's, the player ("Player") takes Damage, and the bridge ("bridge")
// starts the level's bridge-burning sequence. The volume is never used up: every entry hits.
//
// Its two damage values are copied once, the first time the volume is live, from the
// class-wide values of the latest animal attack and of the creature's hit.
//
// An entry is a body's: a creature made of two colliders entering together is hit once, and
// again only after all of it has left the volume (or the volume was switched off and on).

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace platform {
class TypeRegistry;
class ParticleSystem;
}  // namespace platform

class Tamsu_Bullet : public platform::Behaviour {
 public:
  float Damage = 0;         // dealt to the player; the push is Damage x 10 newtons over one step
  float DamageToEnemy = 0;  // dealt to animals
  platform::Ref<platform::ParticleSystem> _particle;  // optional hit effect, played on a hit

  void start() override;
  void onDisable() override;
  void onTriggerEnter(const platform::Contact& other) override;
  void onTriggerExit(const platform::Contact& other) override;

  static void Register(platform::TypeRegistry& registry);

 private:
  struct Inside {
    platform::Ref<platform::GameObject> object;
    int colliders = 0;  // of that object touching the volume now
  };
  // Counts the object's collider in; true for the first of them.
  bool enters(platform::GameObject& object);
  std::vector<Inside> inside_;
};
