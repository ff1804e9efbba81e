#include "animals/LionesFollow.h"

#include <array>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "creature/BlendTreeController.h"
#include "level/LevelObjectivesChecker.h"
#include "platform/animation/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"

namespace {

constexpr const char* kFollowPointTag = "FollowCube";
constexpr const char* kMateHomeTag = "Home";
constexpr float kStandNear = 10;      // metres from the follow point within which it stands
constexpr float kRunBackBeyond = 20;  // metres beyond which it runs back
constexpr float kRunBackSpeed = 9;    // m/s running back to the follow point
constexpr float kBehindPoint = 2;     // metres short of the follow point it aims for
constexpr double kMateStrikeWindUp = 1.5;  // seconds from a strike's start to its blow
constexpr double kMateStrikeLands = 0.5;   // seconds from the blow to the attack volume switching on
constexpr double kMateStrikeLive = 0.5;    // seconds the attack volume is on

constexpr std::array<std::pair<std::string_view, LionesFollow::enemyStates>, 4> kMateStateNames{{
    {"Idle", LionesFollow::enemyStates::Idle},
    {"Chase", LionesFollow::enemyStates::Chase},
    {"Attack", LionesFollow::enemyStates::Attack},
    {"Chase2", LionesFollow::enemyStates::Chase2},
}};

}  // namespace

std::span<const std::pair<std::string_view, LionesFollow::enemyStates>> enumNames(LionesFollow::enemyStates) {
  return kMateStateNames;
}

void LionesFollow::awake() {
  // The first companion of the level keeps the place; a destroyed one reads as absent.
  if (!Instance) Instance = this;
  body_ = gameObject().getComponent<platform::Rigidbody>();
  voice_ = gameObject().getComponent<platform::AudioSource>();
}

void LionesFollow::start() { ThePlayer = world().findWithTag(kFollowPointTag); }

void LionesFollow::Enemyreference() { Enemy = BlendTreeController::ColliedEnenmy; }

void LionesFollow::fixedUpdate() {
  const glm::vec3 here = transform().position();
  if (ThePlayer) Distance = glm::distance(here, ThePlayer->transform().position());
  if (Enemy) EnemyDistance = glm::distance(here, Enemy->transform().position());
  const float d = Distance;
  const float e = EnemyDistance;
  // Standing still anywhere within 10 m of the follow point (and, with no enemy, idling up to
  // 20 m off) would leave the companion outside home with the creature waiting inside it: while
  // the creature stands in the level's home place it walks in, unless it is fighting.
  const bool fighting = Enemy && e < EnemyFollowRange;
  if (d <= kRunBackBeyond && !fighting && comeHome()) return;
  // The tests run in this order; a later one overrides an earlier one.
  if (e < EnemyFollowRange) _currentState = enemyStates::Chase2;
  if (e < enemyattackrange && Enemy) _currentState = enemyStates::Attack;
  if (d > FollowRange) _currentState = enemyStates::Idle;
  if (d > kRunBackBeyond) _currentState = enemyStates::Chase;
  if (d < kStandNear) {
    _currentState = enemyStates::Idle;
    Idle();
    return;
  }
  switch (_currentState) {
    case enemyStates::Idle: Idle(); break;
    case enemyStates::Chase: Chase(); break;
    case enemyStates::Attack: Attack(); break;
    case enemyStates::Chase2: Chase1(); break;
  }
}

bool LionesFollow::comeHome() {
  LevelObjectivesChecker* level = LevelObjectivesChecker::Instance.get();
  if (level == nullptr || level->MateIsHome || !level->SecondTrigger || !level->SecondTrigger->activeInHierarchy()) return false;
  const platform::GameObject& home = *level->SecondTrigger;
  if (home.tag() != kMateHomeTag || !BlendTreeController::Instance) return false;
  const auto* volume = home.getComponent<platform::BoxCollider>();
  if (volume == nullptr) return false;
  // The creature's feet inside the home volume's box.
  const platform::Transform& at = home.transform();
  const glm::vec3 feet = BlendTreeController::Instance->transform().position();
  const glm::vec3 local = glm::inverse(at.rotation()) * (feet - at.position()) / at.lossyScale() - volume->center;
  if (glm::any(glm::greaterThan(glm::abs(local), volume->size * 0.5f))) return false;
  if (_agent) {
    _agent->setSpeed(kRunBackSpeed);
    _agent->resume();
    _agent->setDestination(at.position() + at.rotation() * (volume->center * at.lossyScale()));
  }
  setGait(true, true);
  return true;
}

void LionesFollow::Idle() {
  setGait(false, false);
  if (_agent) _agent->stop();
}

void LionesFollow::Chase() {
  if (_agent) _agent->setSpeed(kRunBackSpeed);
  setGait(true, true);
  if (_agent) _agent->resume();
  const float d = Distance;
  if (d < FollowRange && ThePlayer) {
    const bool outsideBand = d < StopDistance - offsetDist || d > StopDistance + offsetDist;
    if (outsideBand && _agent) _agent->setDestination(ThePlayer->transform().position() - transform().forward() * kBehindPoint);
    stepTurn();
    turnTowards(ThePlayer->transform().position());
  }
}

void LionesFollow::Chase1() {
  if (_agent) {
    _agent->resume();
    _agent->setSpeed(EnemyChaseRunSpeed);
  }
  setGait(true, true);
  const float e = EnemyDistance;
  const bool outsideBand = e < enemystopdistance - enemyoffsetdistance || e > enemystopdistance + enemyoffsetdistance;
  if (e < EnemyFollowRange && outsideBand && Enemy && _agent) {
    _agent->setDestination(Enemy->transform().position() - transform().forward() * enemystopdistance);
  }
}

void LionesFollow::Attack() {
  setGait(false, false);
  if (_agent) _agent->stop();
  stepTurn();
  if (EnemyDistance > enemystopdistance + enemyoffsetdistance) _currentState = enemyStates::Chase;
  if (Enemy) turnTowards(Enemy->transform().position());
  if (!isAttacking) startRoutine(AttackRoutine());
}

platform::Routine LionesFollow::AttackRoutine() {
  CurrentPlayerDamage = DamageRate;
  isAttacking = true;
  co_await platform::waitForSeconds(kMateStrikeWindUp);
  if (_anim) _anim->setTrigger("Attack");
  if (voice_) voice_->Play();
  if (body_) body_->setVelocity(glm::vec3(0.0f));
  co_await platform::waitForSeconds(kMateStrikeLands);
  if (attackTrigger) attackTrigger->setActive(true);
  co_await platform::waitForSeconds(kMateStrikeLive);
  if (attackTrigger) attackTrigger->setActive(false);
  isAttacking = false;
}

void LionesFollow::onTriggerEnter(const platform::Contact& other) {
  if (other.tag == kMateHomeTag && LevelObjectivesChecker::Instance) LevelObjectivesChecker::Instance->MateIsHome = true;
}

void LionesFollow::stepTurn() { ax = ax >= 1 ? 0 : ax + time().deltaTime; }

void LionesFollow::turnTowards(const glm::vec3& target) {
  glm::vec3 look = target - transform().position();
  look.y = 0;
  if (glm::length(look) < 1e-4f) return;
  // Forward is −Z: the yaw that points it along `look`.
  const glm::quat facing = glm::angleAxis(std::atan2(-look.x, -look.z), glm::vec3(0, 1, 0));
  transform().setRotation(glm::slerp(transform().rotation(), facing, glm::clamp(ax, 0.0f, 1.0f)));
}

void LionesFollow::setGait(bool walk, bool run) {
  if (!_anim) return;
  _anim->setBool("Walk", walk);
  _anim->setBool("Run", run);
}

void LionesFollow::Register(platform::TypeRegistry& registry) {
  registry.add<LionesFollow>("LionesFollow")
      .field("attackTrigger", &LionesFollow::attackTrigger)
      .field("DamageRate", &LionesFollow::DamageRate)
      .field("FollowRange", &LionesFollow::FollowRange)
      .field("_agent", &LionesFollow::_agent)
      .field("_anim", &LionesFollow::_anim)
      .field("StopDistance", &LionesFollow::StopDistance)
      .field("offsetDist", &LionesFollow::offsetDist)
      .field("EnemyFollowRange", &LionesFollow::EnemyFollowRange)
      .field("enemyattackrange", &LionesFollow::enemyattackrange)
      .field("EnemyChaseRunSpeed", &LionesFollow::EnemyChaseRunSpeed)
      .field("enemystopdistance", &LionesFollow::enemystopdistance)
      .field("enemyoffsetdistance", &LionesFollow::enemyoffsetdistance)
      .op("Enemyreference", &LionesFollow::Enemyreference)
      .op("Idle", &LionesFollow::Idle)
      .op("Chase", &LionesFollow::Chase);
}
