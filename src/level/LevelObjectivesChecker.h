#pragma once
// A career level's objectives. Each level's content carries one (content/levels/level<N>.json);
// it publishes itself as soon as its object is switched on, so the game manager can place the
// creature at the level's spawn point and show its objective. It describes up to two tasks
// built from a few ingredients: kill a number of animals (one of them, when named, a given
// animal), reach a first place (where the mate or the cub may join), burn the bridge, reach a
// second place (home). Its flags only ever turn true within a level. Every physics step it
// ticks the tasks done and, once the level's tasks are all done, completes the level exactly
// once through GameManager::LevelComplete.
//
// Who sets what: the animals' death (EnemyAI::Die) sets Obj0 for the named animal and calls
// CheckKillCompletedOrNot after counting the kill; the creature's contacts (TriggerCheck) set
// Obj1 and call FirstTriggerFunction on a "FirstTrigger" volume and ObjCompleteCheck on a
// "Home" volume; the companion sets MateIsHome; a hit volume touching the bridge calls bridge.

#include <string>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"

namespace platform {
class TypeRegistry;
}

class LevelObjectivesChecker : public platform::Behaviour {
 public:
  platform::Ref<platform::GameObject> LevelSpawnPoint;  // where the creature starts, and its heading
  std::string ObjectiveText;                            // shown at start and in the task details
  int EnemiesToKill = 0;                                // kill target; 0: no kill task
  std::string EnemyNameTokill;                          // the animal that must be among the kills; empty: any
  float LevelTime = 0;                                  // the level's time limit, seconds
  platform::Ref<platform::GameObject> FirstTrigger;     // first place: a volume tagged "FirstTrigger"
  platform::Ref<platform::GameObject> SecondTrigger;    // second task's object; set: both tasks needed
  platform::Ref<platform::GameObject> Mate;             // the mate, its companion script switched off
  bool Obj0 = false;         // the named animal has been killed
  bool Obj1 = false;         // the first task is done
  bool Obj2 = false;         // the second task is done
  bool MateIsHome = false;   // the mate or cub has entered a "Home" volume
  bool haspartner = false;   // the companion joins the creature's fights
  bool bridgedestroyed = false;  // the bridge-burning sequence has ended
  platform::Ref<platform::GameObject> Enemies;          // the level's animals; set: hide the kill label at the end
  platform::Ref<platform::GameObject> Task1CheckMark;   // tick shown when the first task is done
  platform::Ref<platform::GameObject> Task2CheckMark;   // tick shown when the second task is done
  bool Friend = false;  // at the kill target, the animal that last bumped the creature is pacified
  static inline platform::Ref<LevelObjectivesChecker> Instance;  // the checker of the level in play
  bool NotComplete = true;  // the first-task reaction has not run yet
  platform::Ref<platform::GameObject> CuB;         // the cub, its companion script switched off
  platform::Ref<platform::GameObject> brigdestage;  // the bridge; set: a bridge level
  platform::Ref<platform::GameObject> bigfire;      // the fire on the bridge
  platform::Ref<platform::GameObject> bridgecam;    // the camera that shows the bridge burning

  void awake() override;
  void start() override;
  void fixedUpdate() override;

  void CheckKillCompletedOrNot();
  void FirstTriggerFunction();
  void ObjCompleteCheck();
  void bridge();
  void On1stTaskCompletion();
  void bridgefun();

  static void Register(platform::TypeRegistry& registry);

 private:
  // Mate (2 s) or cub (3 s): the first place goes away and the companion starts following.
  platform::Routine CompanionJoins(platform::Ref<platform::GameObject> companion, double wait);
  platform::Routine fireinstatiate();
  void removeFirstTrigger(bool immediate);
};
