#pragma once
// The companion of a career level: the mate or the cub. Switched off in the scene; the level's
// checker switches it on when the creature reaches the first place. From then on, every physics
// step, it stands still within 10 m of the creature's follow point (the object tagged
// "FollowCube"), runs back at 9 m/s beyond 20 m, and in between deals with the enemy the
// creature last bumped into (handed over through Enemyreference in levels with a partner):
// runs at it within EnemyFollowRange and strikes it through its attack volume within
// enemyattackrange, once every 2.5 s. Walking into a "Home" volume marks the mate home for the
// level's home task; while the creature stands in the level's home place (the checker's
// SecondTrigger) and the companion is not fighting and not far behind, it walks into home rather
// than stand short of it.
//
// It publishes itself as Instance as soon as its object is active, while the script is still
// off, so the creature can hand it an enemy before it follows.

#include <cstdint>
#include <span>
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
class NavMeshAgent;
class Rigidbody;
}  // namespace platform

class LionesFollow : public platform::Behaviour {
 public:
  enum class enemyStates : std::int32_t {
    Idle = 0,    // stand still
    Chase = 1,   // run back to the follow point
    Attack = 2,  // stand, turn to the enemy, strike
    Chase2 = 3,  // run at the enemy
  };

  static inline platform::Ref<LionesFollow> Instance;  // the companion of the level in play
  platform::Ref<platform::GameObject> ThePlayer;       // the follow point, found when the script first runs
  float Distance = 0;                                  // metres to the follow point
  platform::Ref<platform::GameObject> attackTrigger;   // the attack volume, a child normally off
  int DamageRate = 0;                                  // published at each strike
  float FollowRange = 0;                               // metres: farther than this it sets no new destination
  platform::Ref<platform::NavMeshAgent> _agent;
  enemyStates _currentState = enemyStates::Idle;
  platform::Ref<platform::Animator> _anim;
  float StopDistance = 0;                              // metres: preferred distance from the follow point
  float offsetDist = 0;                                // metres: tolerance band round StopDistance
  platform::Ref<platform::GameObject> Enemy;           // the animal it fights; none until one is handed over
  float EnemyDistance = 0;                             // metres to Enemy; kept while there is none
  float EnemyFollowRange = 0;                          // metres: within this it runs at the enemy
  float enemyattackrange = 0;                          // metres: within this it strikes
  float EnemyChaseRunSpeed = 0;                        // m/s running at the enemy
  float enemystopdistance = 0;                         // metres: preferred distance from the enemy
  float enemyoffsetdistance = 0;                       // metres: tolerance band round enemystopdistance
  static inline int CurrentPlayerDamage = 0;           // DamageRate of the latest strike; read by no one
  bool isAttacking = false;                            // the attack routine is running
  float ax = 0;                                        // turning fraction, 0 to 1, wrapping

  void awake() override;
  void start() override;
  void fixedUpdate() override;
  void onTriggerEnter(const platform::Contact& other) override;

  // Takes the animal the creature last bumped into as the enemy to fight.
  void Enemyreference();
  void Idle();
  void Chase();

  static void Register(platform::TypeRegistry& registry);

 private:
  void Chase1();
  void Attack();
  platform::Routine AttackRoutine();
  // Sends it into the level's home volume while the creature stands there; false otherwise.
  bool comeHome();
  void stepTurn();
  // Turns on the horizontal plane towards `target` by the fraction ax.
  void turnTowards(const glm::vec3& target);
  void setGait(bool walk, bool run);

  platform::Ref<platform::Rigidbody> body_;
  platform::Ref<platform::AudioSource> voice_;
};

std::span<const std::pair<std::string_view, LionesFollow::enemyStates>> enumNames(LionesFollow::enemyStates);
