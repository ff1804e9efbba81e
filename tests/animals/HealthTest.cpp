// Health, hit volumes and health bars in a small physics world: who takes what damage, the push,
// the death event raised once, and the floating bar.

#include <gtest/gtest.h>

#include <string>

#include <glm/glm.hpp>

#include "animals/EnemyAI.h"
#include "animals/Tamsu_Bullet.h"
#include "animals/Tamsu_Health.h"
#include "animals/Tamsu_HealthBar.h"
#include "creature/BlendTreeController.h"
#include "platform/core/Transform.h"
#include "platform/render/Billboard.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleSystem.h"
#include "support/PhysicsScene.h"

namespace {

using test::PhysicsScene;

constexpr int kPlayerDamage = 7;   // the latest animal attack
constexpr int kCreatureDamage = 20;  // the creature's hit

// A hit volume at the origin (forward -Z) with a hit effect, switched on after the class-wide
// damage values are set; a 1 kg body without gravity, 10 m to its side.
struct HitVolume {
  explicit HitVolume(PhysicsScene& s, const std::string& volumeTag, const std::string& targetTag, bool withHealth)
      : volume(s.box("Volume", {0, 0, 0}, {2, 2, 2}, true)), target(s.body("Target", {10, 0, 0})) {
    volume.setTag(volumeTag);
    volume.setActive(false);
    bullet = &volume.addComponent<Tamsu_Bullet>();
    platform::GameObject& sparks = s.world.createObject("Sparks", &volume);
    effect = &sparks.addComponent<platform::ParticleSystem>();
    effect->playOnAwake = false;
    effect->looping = false;
    effect->burst = 5;
    bullet->_particle = effect;
    target.setTag(targetTag);
    test::PhysicsScene::rigidbody(target).useGravity = false;
    target.addComponent<platform::BoxCollider>().size = glm::vec3(1);
    if (withHealth) health = &target.addComponent<Tamsu_Health>();
  }
  // Carries the target into the volume and waits for the push to act.
  void enter(PhysicsScene& s) {
    target.transform().localPosition = {0, 0, 0};
    s.steps(2);
  }
  void leave(PhysicsScene& s) {
    target.transform().localPosition = {10, 0, 0};
    s.steps(2);
  }

  platform::GameObject& volume;
  platform::GameObject& target;
  Tamsu_Bullet* bullet = nullptr;
  platform::ParticleSystem* effect = nullptr;
  Tamsu_Health* health = nullptr;
};

struct BulletCase {
  const char* name;
  const char* volumeTag;
  const char* targetTag;
  bool health;
  float loss;   // hit points the target loses
  bool effect;  // the hit effect plays
};

class HitVolumeRules : public ::testing::TestWithParam<BulletCase> {};

// Whatever enters is pushed along the volume's forward with Damage x 10 newtons for one step;
// animals take the creature's damage unless the volume is an animal's own, the player takes the
// animal's damage whatever the volume's tag.
TEST_P(HitVolumeRules, PushDamageAndEffectByTag) {
  const BulletCase& c = GetParam();
  EnemyAI::CurrentPlayerDamage = kPlayerDamage;
  BlendTreeController::CurrentLionDamage = kCreatureDamage;
  PhysicsScene s;
  HitVolume v(s, c.volumeTag, c.targetTag, c.health);
  v.volume.setActive(true);
  s.steps(1);
  EXPECT_FLOAT_EQ(v.bullet->Damage, kPlayerDamage);
  EXPECT_FLOAT_EQ(v.bullet->DamageToEnemy, kCreatureDamage);
  v.enter(s);
  // 70 N on 1 kg for one 0.02 s step.
  EXPECT_NEAR(test::PhysicsScene::rigidbody(v.target).velocity().z, -kPlayerDamage * 10 * PhysicsScene::kStep, 0.02);
  if (c.health) {
    EXPECT_FLOAT_EQ(v.health->HitPoints, 100 - c.loss);
  }
  EXPECT_EQ(v.effect->isPlaying(), c.effect);
}

INSTANTIATE_TEST_SUITE_P(
    Tags, HitVolumeRules,
    ::testing::Values(BulletCase{"CreatureOnAnimal", "Untagged", "Enemy", true, kCreatureDamage, true},
                      BulletCase{"AnimalOnAnimal", "Enemy", "Enemy", true, 0, false},
                      BulletCase{"AnimalOnPlayer", "Enemy", "Player", true, kPlayerDamage, true},
                      BulletCase{"AnyVolumeOnPlayer", "Untagged", "Player", true, kPlayerDamage, true},
                      BulletCase{"AnimalWithoutHealth", "Untagged", "Enemy", false, 0, true},
                      BulletCase{"Untagged", "Untagged", "Untagged", true, 0, false}),
    [](const auto& each) { return std::string(each.param.name); });

// The damage values are those of the volume's first start; every new entry hits again.
TEST(HitVolume, KeepsItsFirstDamageAndHitsOnEveryEntry) {
  EnemyAI::CurrentPlayerDamage = 0;  // no animal has attacked yet: the claw pushes with no strength
  BlendTreeController::CurrentLionDamage = 25;
  PhysicsScene s;
  HitVolume v(s, "Untagged", "Enemy", true);
  v.volume.setActive(true);
  s.steps(1);
  BlendTreeController::CurrentLionDamage = 90;
  EnemyAI::CurrentPlayerDamage = 40;
  v.enter(s);
  EXPECT_FLOAT_EQ(v.health->HitPoints, 75);
  EXPECT_NEAR(test::PhysicsScene::rigidbody(v.target).velocity().z, 0, 1e-4);
  v.leave(s);
  v.enter(s);
  EXPECT_FLOAT_EQ(v.health->HitPoints, 50);
  // Switched off and on again, with the target still inside: a new entry, the same damage.
  v.volume.setActive(false);
  s.steps(1);
  v.volume.setActive(true);
  s.steps(2);
  EXPECT_FLOAT_EQ(v.health->HitPoints, 25);
  EXPECT_FLOAT_EQ(v.bullet->DamageToEnemy, 25);
}

// A body of two colliders entering together is hit once.
TEST(HitVolume, ABodyOfTwoCollidersIsHitOncePerEntry) {
  BlendTreeController::CurrentLionDamage = 10;
  PhysicsScene s;
  HitVolume v(s, "Untagged", "Enemy", true);
  auto& second = v.target.addComponent<platform::BoxCollider>();
  second.size = glm::vec3(0.5f);
  second.center = {0, 0.6f, 0};
  v.volume.setActive(true);
  s.steps(1);
  v.enter(s);
  EXPECT_FLOAT_EQ(v.health->HitPoints, 90);
  v.leave(s);
  v.enter(s);
  EXPECT_FLOAT_EQ(v.health->HitPoints, 80);
}

TEST(Health, TakesHitsRaisesDamageThenDeathOnceAndShowsItsDeathObject) {
  PhysicsScene s;
  platform::GameObject& animal = s.world.createObject("Animal");
  platform::GameObject& carcass = s.world.createObject("Food", &animal);
  carcass.setActive(false);
  animal.setActive(false);
  auto& health = animal.addComponent<Tamsu_Health>();
  health.HitPoints = 5;  // replaced by MaxHitPoints when the object is created
  health.DeathObject = &carcass;
  std::string events;
  health.OnDamageTaken.AddListener([&](Tamsu_Health& h) { events += "hit" + std::to_string(static_cast<int>(h.HitPoints)) + " "; });
  health.OnDeath.AddListener([&](Tamsu_Health& h) {
    events += "death" + std::to_string(static_cast<int>(h.HitPoints)) + (carcass.activeSelf() ? "+food " : " ");
  });
  animal.setActive(true);
  EXPECT_FLOAT_EQ(health.HitPoints, 100);
  health.ApplyDamage(30, nullptr);
  EXPECT_EQ(events, "hit70 ");
  health.ApplyDamage(60, nullptr);
  health.ApplyDamage(60, nullptr);
  EXPECT_EQ(events, "hit70 hit10 hit-50 death-50 ");  // the carcass appears after the listeners
  EXPECT_TRUE(carcass.activeSelf());
  health.HitPoints += 50;  // eating heals, but nothing revives
  health.ApplyDamage(60, nullptr);
  EXPECT_EQ(events, "hit70 hit10 hit-50 death-50 ");
  EXPECT_TRUE(health.isdead);
}

TEST(Health, NoHitPointsAtAllMakesTheFirstHitFatal) {
  PhysicsScene s;
  platform::GameObject& o = s.world.createObject("Fragile");
  o.setActive(false);
  auto& health = o.addComponent<Tamsu_Health>();
  health.MaxHitPoints = 0;
  int damaged = 0;
  int deaths = 0;
  health.OnDamageTaken.AddListener([&](Tamsu_Health&) { ++damaged; });
  health.OnDeath.AddListener([&](Tamsu_Health&) { ++deaths; });
  o.setActive(true);
  health.ApplyDamage(1, nullptr);
  EXPECT_EQ(damaged, 0);
  EXPECT_EQ(deaths, 1);
  EXPECT_FLOAT_EQ(health.HitPoints, 0);
}

// An animal's bar shows its health 0.1 s after it is switched on and keeps facing the camera.
TEST(HealthBar, FloatsOverItsAnimalFacingTheCamera) {
  PhysicsScene s;
  platform::GameObject& camera = s.world.createObject("Main Camera");
  camera.setTag("MainCamera");
  camera.addComponent<platform::Camera>();
  camera.transform().localPosition = {0, 5, 20};
  platform::GameObject& animal = s.world.createObject("Animal");
  animal.addComponent<Tamsu_Health>().HitPoints = 40;
  platform::GameObject& barObject = s.world.createObject("HealthBar", &animal);
  barObject.transform().localPosition = {0, 2, 0};
  barObject.setActive(false);
  auto& billboard = barObject.addComponent<platform::Billboard>();
  auto& bar = barObject.addComponent<Tamsu_HealthBar>();
  bar.floatingBar = &billboard;
  barObject.setActive(true);
  s.world.runFrame(0.05);
  EXPECT_FLOAT_EQ(billboard.fill, 1);
  s.world.runFrame(0.06);
  EXPECT_FLOAT_EQ(billboard.fill, 0.4f);
  for (const glm::vec3 at : {glm::vec3(0, 5, 20), glm::vec3(-15, 8, 0)}) {
    camera.transform().localPosition = at;
    s.world.runFrame(0.02);
    const glm::vec3 toCamera = glm::normalize(at - barObject.transform().position());
    EXPECT_GT(glm::dot(barObject.transform().forward(), toCamera), 0.999f);
  }
}

// The player's bar on the interface waits for its health's events and never turns.
TEST(HealthBar, ThePlayersBarIsRefreshedOnlyWhenTold) {
  PhysicsScene s;
  platform::GameObject& creature = s.world.createObject("Creature");
  auto& health = creature.addComponent<Tamsu_Health>();
  health.HitPoints = 30;
  platform::GameObject& barObject = s.world.createObject("HudBar");
  barObject.setActive(false);
  auto& billboard = barObject.addComponent<platform::Billboard>();
  auto& bar = barObject.addComponent<Tamsu_HealthBar>();
  bar.floatingBar = &billboard;
  bar._isPlayer = true;
  barObject.setActive(true);
  s.world.runFrame(0.2);
  EXPECT_FLOAT_EQ(billboard.fill, 1);
  bar.UpdateHealthBar(&creature);
  EXPECT_FLOAT_EQ(billboard.fill, 0.3f);
}

}  // namespace
