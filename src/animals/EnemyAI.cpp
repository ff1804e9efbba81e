/*
 * Runs an animal's behaviour: each physics step measures the distance to the player, picks a state
 * from it and calls that state's action. The actions run every step, while the timed parts
 * (wander, strike, flee, fright) are routines guarded by a flag, so that a step does not start a
 * second one while the first runs. Those routines keep running when the state changes. Die ends
 * this loop by stopping the routines and switching the script off, which AnimalSpawner reads as
 * the animal's death.
 */
#include "animals/EnemyAI.h"

#include <array>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "level/GameManager.h"
#include "level/LevelObjectivesChecker.h"
#include "platform/animation/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Billboard.h"
#include "platform/render/MiniMapItem.h"
#include "platform/save/KeyValueStore.h"
#include "platform/ui/Widgets.h"
#include "ui/GameUIManager.h"

namespace {

constexpr const char* kCreatureTag = "Player";
constexpr const char* kPlayModeKey = "ModeToPlay";  // 0 career, 1 free mode
constexpr int kCareerPlayMode = 0;
constexpr int kWanderReach = 50;          // metres: a wander or flee offset on each axis, −50 to 50
constexpr double kWanderSeconds = 90;     // a wander target is kept this long
constexpr double kStrikeWindUp = 1.5;     // seconds from a strike's start to its blow
constexpr double kStrikeLands = 0.5;      // seconds from the blow to the attack volume switching on
constexpr double kStrikeLive = 0.5;       // seconds the attack volume is on
constexpr double kFleeHalf = 3;           // seconds: a flee's two halves (a fright may come after the first)
constexpr double kFrightSeconds = 6;      // seconds frozen in fright
constexpr double kKillTextSeconds = 1.5;  // seconds the kill message shows
constexpr double kEatenSeconds = 0.5;     // seconds from OnEating to the object switching off

// Pairs each state with its text name; the array size must grow with the enum, or a new state has
// no name here.
constexpr std::array<std::pair<std::string_view, EnemyAI::enemyStates>, 7> kStateNames{{
    {"Chase", EnemyAI::enemyStates::Chase},
    {"Idle", EnemyAI::enemyStates::Idle},
    {"Attack", EnemyAI::enemyStates::Attack},
    {"Scare", EnemyAI::enemyStates::Scare},
    {"GetHit", EnemyAI::enemyStates::GetHit},
    {"Scare2", EnemyAI::enemyStates::Scare2},
    {"Die", EnemyAI::enemyStates::Die},
}};

}  // namespace

// The argument only selects this overload by its type; its value is not used.
std::span<const std::pair<std::string_view, EnemyAI::enemyStates>> enumNames(EnemyAI::enemyStates) { return kStateNames; }

void EnemyAI::start() {
  Dead = false;
  if (EnemyNameText) EnemyNameText->label = EnemyNameString;
  // A player set in the scene data is kept; the tag search only fills an empty reference.
  if (!ThePlayer) ThePlayer = world().findWithTag(kCreatureTag);
  body_ = gameObject().getComponent<platform::Rigidbody>();
  voice_ = gameObject().getComponent<platform::AudioSource>();
  capsule_ = gameObject().getComponent<platform::CapsuleCollider>();
  marker_ = gameObject().getComponent<platform::MiniMapItem>();
}

void EnemyAI::fixedUpdate() {
  if (ThePlayer) Distance = glm::distance(transform().position(), ThePlayer->transform().position());
  // With FollowRange 10 and AttackRange 3, prey at 6 m gets Scare and at 2 m Scare2, unless scare1
  // is set, when it keeps the state it has. A wild animal at 2 m is first given Chase and then
  // Attack. At exactly 10 m no test applies and the last state stays.
  const float d = Distance;
  // The tests run in this order; a later one overrides an earlier one.
  if (d > FollowRange) _currentState = enemyStates::Idle;
  if (d < FollowRange) {
    if (WildAnimal && !Dead) {
      _currentState = enemyStates::Chase;
    } else if (d > AttackRange && !Dead) {
      _currentState = enemyStates::Scare;
    }
  }
  if (d <= AttackRange) {
    if (WildAnimal && !Dead) {
      _currentState = enemyStates::Attack;
    } else if (!scare1 && !Dead) {
      _currentState = enemyStates::Scare2;
    }
  }
  // Reached when Dead is set while the script is still on: the animal then wanders whatever the
  // distance.
  if (Dead) {
    _currentState = enemyStates::Idle;
    Idle();
    return;
  }
  switch (_currentState) {
    case enemyStates::Chase: Chase(); break;
    case enemyStates::Idle: Idle(); break;
    case enemyStates::Attack: Attack(); break;
    case enemyStates::Scare: Scare(); break;
    case enemyStates::Scare2: Scare2(); break;
    case enemyStates::GetHit:
    case enemyStates::Die: break;
  }
}

// ---------------------------------------------------------------- actions

void EnemyAI::Idle() {
  // The agent's real velocity decides the pose, so an animal that reaches its target early stands
  // still until the wander time is over.
  const bool moving = _agent && glm::length(_agent->velocity()) > 0.0f;
  if (_anim) {
    if (moving) {
      _anim->setBool("Walk", true);
    } else {
      setGait(false, false);
    }
  }
  if (!isIdle) startRoutine(Wander());
}

// isIdle is held for the whole 90 s, even if a chase or flee comes between, so the next wander
// target is chosen only after that.
platform::Routine EnemyAI::Wander() {
  isIdle = true;
  if (_agent) _agent->setSpeed(EnemyWalkSpeed);
  setGait(true, false);
  if (_anim) _anim->setTrigger("Idle");
  if (_agent) _agent->resume();
  auto& random = world().random();
  const int x = random.rangeInclusive(-kWanderReach, kWanderReach);
  const int z = random.rangeInclusive(-kWanderReach, kWanderReach);
  RandomPos = glm::vec3(static_cast<float>(x), 0.0f, static_cast<float>(z));
  CurrentPosOfEnemy = transform().position() + RandomPos;
  if (_agent) _agent->setDestination(CurrentPosOfEnemy);
  co_await platform::waitForSeconds(kWanderSeconds);
  isIdle = false;
}

void EnemyAI::Chase() {
  if (_agent) {
    _agent->resume();
    _agent->setSpeed(EnemyRunSpeed);
  }
  setGait(true, true);
  const float d = Distance;
  // With StopDistance 2 and offsetDist 5 the band runs from −3 to 7 m, so the target is renewed
  // only beyond 7 m; inside the band the last destination stands.
  const bool outsideBand = d < StopDistance - offsetDist || d > StopDistance + offsetDist;
  if (d < FollowRange && outsideBand && ThePlayer && _agent) {
    // The offset uses the animal's own forward direction, so the point lies short of the player
    // when the animal is facing it.
    _agent->setDestination(ThePlayer->transform().position() - transform().forward() * StopDistance);
  }
}

void EnemyAI::Attack() {
  setGait(false, false);
  if (_agent) _agent->stop();
  // Grows by the step time up to 1 and then starts again at 0, so the turn begins gently and
  // quickens about once a second.
  ax = ax >= 1 ? 0 : ax + time().deltaTime;
  if (Distance > StopDistance + offsetDist) _currentState = enemyStates::Chase;
  if (ThePlayer) turnTowards(ThePlayer->transform().position());
  if (!isAttacking) startRoutine(AttackRoutine());
}

// Timeline from the start: animation and call at 1.5 s, attack volume on at 2.0 s, off and ready
// for another strike at 2.5 s. Moving out of range does not cancel it.
platform::Routine EnemyAI::AttackRoutine() {
  // Shared by all animals: the latest strike to begin sets the value for everyone.
  CurrentPlayerDamage = DamageRate;
  isAttacking = true;
  co_await platform::waitForSeconds(kStrikeWindUp);
  if (_anim) _anim->setTrigger("Attack");
  playSound();
  stopBody();
  co_await platform::waitForSeconds(kStrikeLands);
  if (attackTrigger) attackTrigger->setActive(true);
  co_await platform::waitForSeconds(kStrikeLive);
  if (attackTrigger) attackTrigger->setActive(false);
  isAttacking = false;
}

void EnemyAI::Scare() {
  if (_anim) _anim->setBool("Run", true);
  if (!Scaring) startRoutine(Flee());
}

// Scaring blocks a second flee for 6 s. scare1 is cleared halfway, so from 3 s on a player within
// AttackRange can freeze the animal again while this routine is still running.
platform::Routine EnemyAI::Flee() {
  Scaring = true;
  playSound();
  setGait(true, true);
  if (_agent) {
    _agent->setSpeed(EnemyRunSpeed);
    _agent->resume();
  }
  // Away to a random point round the animal, wherever the player is.
  auto& random = world().random();
  const int x = random.rangeInclusive(-kWanderReach, kWanderReach);
  const int z = random.rangeInclusive(-kWanderReach, kWanderReach);
  if (Distance < FollowRange && _agent) {
    _agent->setDestination(transform().position() + glm::vec3(static_cast<float>(x), 0.0f, static_cast<float>(z)));
  }
  co_await platform::waitForSeconds(kFleeHalf);
  scare1 = false;
  co_await platform::waitForSeconds(kFleeHalf);
  Scaring = false;
}

// Repeated every step of the freeze to hold the animal still; scare1 keeps the fright itself from
// starting again.
void EnemyAI::Scare2() {
  setGait(false, false);
  if (_anim) _anim->setTrigger("Idle");
  stopBody();
  if (_agent) _agent->stop();
  if (!scare1) startRoutine(Fright());
}

platform::Routine EnemyAI::Fright() {
  playSound();
  scare1 = true;
  co_await platform::waitForSeconds(kFrightSeconds);
  // Needed because, with scare1 set and the player still close, no distance test changes the
  // state; this lets the next step start the flee. If the player backs beyond AttackRange sooner,
  // the tests choose Scare themselves.
  _currentState = enemyStates::Scare;
}

// ---------------------------------------------------------------- death

void EnemyAI::Die() {
  Dead = true;
  // The strike routine that would switch the volume off is stopped below, so it is done here.
  if (attackTrigger) attackTrigger->setActive(false);
  GameUIManager* ui = GameUIManager::Instance.get();
  if (ui != nullptr) {
    if (ui->killTextContainer) ui->killTextContainer->setActive(true);
    if (ui->KillText) ui->KillText->text = std::string("Kill") + "+ 1";
  }
  ++GameManager::EnemyKilled;
  const auto* saved = world().service<platform::KeyValueStore>();
  // A missing store or an unsaved key counts as career mode.
  const int mode = saved != nullptr ? saved->getInt(kPlayModeKey, kCareerPlayMode) : kCareerPlayMode;
  if (mode == kCareerPlayMode && LevelObjectivesChecker::Instance) {
    LevelObjectivesChecker& checker = *LevelObjectivesChecker::Instance;
    // Obj0 must be set before the check that follows; the check runs for every career kill, not
    // just the named target.
    if (EnemyNameString == checker.EnemyNameTokill) checker.Obj0 = true;
    checker.CheckKillCompletedOrNot();
  }
  // Has to come before HideKillText is started, or it would stop that routine too.
  stopAllRoutines();
  if (_anim) _anim->setTrigger("Death");
  if (marker_) marker_->Remove();
  _currentState = enemyStates::Die;
  if (_agent) {
    _agent->stop();
    _agent->setEnabled(false);
  }
  // The carcass no longer blocks with its capsule.
  if (capsule_) capsule_->setEnabled(false);
  // Ends the physics-step decisions, so the Die state is not overwritten.
  setEnabled(false);
  // The message goes away although this script is now off: its routines still run.
  startRoutine(HideKillText());
}

platform::Routine EnemyAI::HideKillText() {
  co_await platform::waitForSeconds(kKillTextSeconds);
  // Looked up again after the wait, since the UI may have gone in the meantime.
  if (GameUIManager::Instance && GameUIManager::Instance->killTextContainer) {
    GameUIManager::Instance->killTextContainer->setActive(false);
  }
}

// Switches the object off without destroying it; a spawner that replaces its animals destroys it
// later.
void EnemyAI::OnEating() { startRoutine(SwitchOffAfterEating()); }

platform::Routine EnemyAI::SwitchOffAfterEating() {
  co_await platform::waitForSeconds(kEatenSeconds);
  gameObject().setActive(false);
}

// ---------------------------------------------------------------- helpers

void EnemyAI::turnTowards(const glm::vec3& target) {
  glm::vec3 look = target - transform().position();
  // Drops the height difference, so the animal turns without tilting towards a higher or lower
  // player.
  look.y = 0;
  // A target directly above or below gives no direction to face.
  if (glm::length(look) < 1e-4f) return;
  // Forward is −Z: the yaw that points it along `look`.
  const glm::quat facing = glm::angleAxis(std::atan2(-look.x, -look.z), glm::vec3(0, 1, 0));
  // ax is the share of the remaining angle covered in this step: at 0.5 a 40° gap shrinks to 20°,
  // and at 1 it closes.
  transform().setRotation(glm::slerp(transform().rotation(), facing, glm::clamp(ax, 0.0f, 1.0f)));
}

void EnemyAI::playSound() {
  if (voice_) voice_->Play();
}

void EnemyAI::stopBody() {
  if (body_) body_->setVelocity(glm::vec3(0.0f));
}

void EnemyAI::setGait(bool walk, bool run) {
  if (!_anim) return;
  _anim->setBool("Walk", walk);
  _anim->setBool("Run", run);
}

// Settings and references are registered, while running values such as Distance, ax and the
// routine flags are left out. Die and OnEating are exposed as operations so that events can call
// them by name.
void EnemyAI::Register(platform::TypeRegistry& registry) {
  registry.add<EnemyAI>("EnemyAI")
      .field("EnemyNameString", &EnemyAI::EnemyNameString)
      .field("ThePlayer", &EnemyAI::ThePlayer)
      .field("EnemyNameText", &EnemyAI::EnemyNameText)
      .field("FollowRange", &EnemyAI::FollowRange)
      .field("AttackRange", &EnemyAI::AttackRange)
      .field("EnemyRunSpeed", &EnemyAI::EnemyRunSpeed)
      .field("EnemyWalkSpeed", &EnemyAI::EnemyWalkSpeed)
      .field("WildAnimal", &EnemyAI::WildAnimal)
      .field("_currentState", &EnemyAI::_currentState)
      .field("_agent", &EnemyAI::_agent)
      .field("_anim", &EnemyAI::_anim)
      .field("StopDistance", &EnemyAI::StopDistance)
      .field("attackTrigger", &EnemyAI::attackTrigger)
      .field("DamageRate", &EnemyAI::DamageRate)
      .field("offsetDist", &EnemyAI::offsetDist)
      .op("Die", &EnemyAI::Die)
      .op("OnEating", &EnemyAI::OnEating);
}
