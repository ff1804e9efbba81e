#pragma once
// An animal of the world, other than the player's creature and its companion: a small state
// machine decided on every physics step from one measure, the straight-line distance to the
// player. Prey (WildAnimal false) wanders, flees when the player comes within FollowRange and
// freezes in fright within AttackRange, then flees. A wild animal wanders, runs at the player
// within FollowRange and, within AttackRange, stands, turns to the player and strikes through
// its attack volume (a child hit volume, live 0.5 s of every 2.5 s strike).
//
// It moves through its NavMeshAgent, poses through its Animator (bools "Walk" and "Run",
// triggers "Idle", "Attack", "Death") and calls through its own AudioSource at a flee, a fright
// and a strike. Its Tamsu_Health's death event calls Die: the kill is counted for the level, the
// kill message shows for 1.5 s and the animal lies as a carcass (its "Food" volume, switched on
// by the health) until it is eaten.
//
// Timings are the game's fixed rules: wander targets last 90 s; a flee runs 6 s (a fright may
// come again 3 s into it); a fright lasts 6 s; a strike lands 2 s after it begins.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"

namespace platform {
class TypeRegistry;
class Animator;
class AudioSource;
class Billboard;
class CapsuleCollider;
class MiniMapItem;
class NavMeshAgent;
class Rigidbody;
}  // namespace platform

class EnemyAI : public platform::Behaviour {
 public:
  enum class enemyStates : std::int32_t {
    Chase = 0,   // run towards the player
    Idle = 1,    // wander
    Attack = 2,  // stand, turn to the player, strike
    Scare = 3,   // flee
    GetHit = 4,  // no action; nothing enters it
    Scare2 = 5,  // freeze in fright
    Die = 6,     // entered only by Die, which switches the script off
  };

  std::string EnemyNameString;                      // display name; the level's named target is compared with it
  platform::Ref<platform::GameObject> ThePlayer;    // the player's creature; found by the tag "Player" when unset
  platform::Ref<platform::Billboard> EnemyNameText; // optional: the label over the animal that shows its name
  float FollowRange = 10;                           // metres: reaction distance
  float AttackRange = 3;                            // metres: close-contact distance
  float EnemyRunSpeed = 0;                          // m/s when chasing or fleeing
  float EnemyWalkSpeed = 0;                         // m/s when wandering
  bool WildAnimal = false;                          // predator (chase, strike) rather than prey (flee, freeze)
  enemyStates _currentState = enemyStates::Chase;
  platform::Ref<platform::NavMeshAgent> _agent;
  platform::Ref<platform::Animator> _anim;
  float StopDistance = 0;                           // metres from the player a chase aims for
  bool Scaring = false;                             // the flee routine is running
  bool scare1 = false;                              // frightened: no new fright until 3 s into the next flee
  platform::Ref<platform::GameObject> attackTrigger;  // optional: the attack volume, a child normally off
  bool Dead = false;                                // dead, or pacified by the level (then it only wanders)
  glm::vec3 RandomPos{0.0f};                        // last random wander offset, metres
  bool isAttacking = false;                         // the attack routine is running
  bool isIdle = false;                              // the wander routine is running
  int DamageRate = 0;                               // damage of this animal's strike on the player
  glm::vec3 CurrentPosOfEnemy{0.0f};                // last wander target, world metres
  static inline int CurrentPlayerDamage = 0;        // damage of the strike most recently begun by any animal
  float Distance = 0;                               // metres to the player, as of this physics step
  float offsetDist = 5;                             // metres: tolerance band round StopDistance
  float ax = 0;                                     // turning fraction while attacking, 0 to 1, wrapping

  void start() override;
  void fixedUpdate() override;

  void Die();
  void OnEating();

  static void Register(platform::TypeRegistry& registry);

 private:
  void Idle();
  void Chase();
  void Attack();
  void Scare();
  void Scare2();
  platform::Routine Wander();
  platform::Routine AttackRoutine();
  platform::Routine Flee();
  platform::Routine Fright();
  platform::Routine HideKillText();
  platform::Routine SwitchOffAfterEating();
  // Turns on the horizontal plane towards `target` by the fraction ax.
  void turnTowards(const glm::vec3& target);
  void playSound();
  void stopBody();
  void setGait(bool walk, bool run);

  platform::Ref<platform::Rigidbody> body_;
  platform::Ref<platform::AudioSource> voice_;
  platform::Ref<platform::CapsuleCollider> capsule_;
  platform::Ref<platform::MiniMapItem> marker_;
};

std::span<const std::pair<std::string_view, EnemyAI::enemyStates>> enumNames(EnemyAI::enemyStates);
