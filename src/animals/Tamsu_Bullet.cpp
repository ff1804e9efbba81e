#include "animals/Tamsu_Bullet.h"

#include "animals/EnemyAI.h"
#include "animals/Tamsu_Health.h"
#include "creature/BlendTreeController.h"
#include "level/LevelObjectivesChecker.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/ParticleSystem.h"

namespace {
constexpr float kPushPerDamage = 10;  // newtons of push per point of Damage
}

// start runs once, before the volume's first physics step: later changes of the class-wide
// values do not reach a volume that has been live once.
void Tamsu_Bullet::start() {
  Damage = static_cast<float>(EnemyAI::CurrentPlayerDamage);
  DamageToEnemy = static_cast<float>(BlendTreeController::CurrentLionDamage);
}

bool Tamsu_Bullet::enters(platform::GameObject& object) {
  std::erase_if(inside_, [](const Inside& i) { return !i.object; });
  for (Inside& i : inside_) {
    if (i.object.get() == &object) return ++i.colliders == 1;
  }
  inside_.push_back({platform::Ref<platform::GameObject>(object), 1});
  return true;
}

void Tamsu_Bullet::onTriggerExit(const platform::Contact& other) {
  for (Inside& i : inside_) {
    if (i.object == other.gameObject && i.colliders > 0) --i.colliders;
  }
  std::erase_if(inside_, [](const Inside& i) { return !i.object || i.colliders == 0; });
}

// A volume switched off hears no exits: whatever is inside then enters afresh next time.
void Tamsu_Bullet::onDisable() { inside_.clear(); }

void Tamsu_Bullet::onTriggerEnter(const platform::Contact& other) {
  platform::GameObject* o = other.gameObject.get();
  if (o == nullptr || !enters(*o)) return;
  if (auto* body = o->getComponent<platform::Rigidbody>())
    body->addForce(transform().forward() * (Damage * kPushPerDamage), platform::ForceMode::Force);
  if (other.tag == "Enemy" && gameObject().tag() != "Enemy") {
    if (auto* health = o->getComponent<Tamsu_Health>()) health->ApplyDamage(DamageToEnemy, &gameObject());
    if (_particle) _particle->Play();
  }
  if (other.tag == "bridge" && LevelObjectivesChecker::Instance) LevelObjectivesChecker::Instance->bridge();
  if (other.tag == "Player") {
    if (auto* health = o->getComponent<Tamsu_Health>()) health->ApplyDamage(Damage, &gameObject());
    if (_particle) _particle->Play();
  }
}

void Tamsu_Bullet::Register(platform::TypeRegistry& registry) {
  registry.add<Tamsu_Bullet>("Tamsu_Bullet").field("_particle", &Tamsu_Bullet::_particle);
}
