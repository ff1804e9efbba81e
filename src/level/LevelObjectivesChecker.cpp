/*
 * Turns kills, contacts and the bridge fire into finished tasks and the end of the level. The
 * operations and routines set flags and switch the places on or off, while fixedUpdate() polls
 * those flags and reacts to them. Several paths can therefore set Obj1 without each having to play
 * the sound, show the tick or complete the level. The waits for a companion and for the fire run
 * as routines, so the physics steps go on meanwhile.
 */
#include "level/LevelObjectivesChecker.h"

#include "animals/EnemyAI.h"
#include "animals/LionesFollow.h"
#include "creature/BlendTreeController.h"
#include "level/GameManager.h"
#include "level/TimeManager.h"
#include "menu/AudioManager.h"
#include "platform/core/Log.h"
#include "platform/core/TypeRegistry.h"
#include "platform/render/MiniMapItem.h"
#include "platform/ui/Widgets.h"
#include "ui/GameUIManager.h"

namespace {

constexpr double kMateJoins = 2;     // seconds from the first place to the mate following
constexpr double kCubJoins = 3;      // seconds from the first place to the cub following
constexpr double kBridgeBurns = 4;   // seconds the bridge camera shows the fire

}  // namespace

void LevelObjectivesChecker::awake() { Instance = this; }

void LevelObjectivesChecker::start() {
  TimeManager::TotalTime = LevelTime;
  setActive(FirstTrigger, true);
}

void LevelObjectivesChecker::fixedUpdate() {
  // Runs first so that a burnt bridge sets Obj1 in time for the checks below in the same step.
  bridgefun();
  // NotComplete is the latch: Obj1 stays true, and without it the sound and the panel would be
  // repeated every step.
  if (Obj1 && NotComplete) {
    NotComplete = false;
    On1stTaskCompletion();
  }
  if (Obj2) setActive(Task2CheckMark, true);
  // With a SecondTrigger, Obj1 alone is not enough and the level waits for Obj2; without one, Obj1
  // decides and Obj2 is ignored.
  const bool done = SecondTrigger ? (Obj1 && Obj2) : Obj1;
  GameManager* manager = GameManager::instance.get();
  if (done && manager != nullptr && !manager->IsCompleted) {
    // Raised before LevelComplete() so that later steps find it set and don't complete the level
    // again. While there is no manager, the check is simply retried on the next step.
    manager->IsCompleted = true;
    if (Enemies && GameUIManager::Instance) setActive(GameUIManager::Instance->killTextContainer, false);
    manager->LevelComplete();
  }
}

void LevelObjectivesChecker::bridgefun() {
  if (brigdestage && bridgedestroyed) {
    Obj1 = true;
    setActive(SecondTrigger, true);
  }
}

void LevelObjectivesChecker::On1stTaskCompletion() {
  if (AudioManager::instance) AudioManager::instance->PlaySound("CheckPoint");
  setActive(Task1CheckMark, true);
  GameUIManager* ui = GameUIManager::Instance.get();
  if (ui != nullptr) setActive(ui->TaskButton2, true);
  if (SecondTrigger && ui != nullptr) ui->OnTask2ButtonClick();
}

void LevelObjectivesChecker::CheckKillCompletedOrNot() {
  // Kills beyond the target still pass, which the named animal relies on. With a target of 3,
  // killing it first sets Obj0 but returns here at 1; if three others die first, the task waits at
  // the Obj0 test until a later kill brings the call back.
  if (EnemiesToKill == 0 || GameManager::EnemyKilled < EnemiesToKill) return;
  if (EnemyNameTokill.empty()) {
    if (Friend && BlendTreeController::ColliedEnenmy) {
      // The spared animal only wanders from now on.
      if (auto* animal = BlendTreeController::ColliedEnenmy->getComponent<EnemyAI>()) animal->Dead = true;
    }
    Obj1 = true;
    setActive(SecondTrigger, true);
    return;
  }
  if (!Obj0) return;
  // With a first place set, the kills only open it, and Obj1 is left to the contact made there.
  // Without one, the kills finish the task themselves.
  if (FirstTrigger) {
    FirstTrigger->setActive(true);
    platform::log::line(std::to_string(GameManager::EnemyKilled));
  } else {
    Obj1 = true;
  }
  setActive(SecondTrigger, true);
}

void LevelObjectivesChecker::removeFirstTrigger(bool immediate) {
  if (!FirstTrigger) return;
  FirstTrigger->setActive(false);
  if (auto* marker = FirstTrigger->getComponent<platform::MiniMapItem>()) {
    if (immediate) {
      marker->RemoveImmediate();
    } else {
      marker->Remove();
    }
  }
}

void LevelObjectivesChecker::FirstTriggerFunction() {
  // The mate takes precedence, so a level with both set starts only the mate's routine. In either
  // case the first place stays until the wait ends, while the second is shown at once.
  if (Mate) {
    startRoutine(CompanionJoins(Mate, kMateJoins));
  } else if (CuB) {
    startRoutine(CompanionJoins(CuB, kCubJoins));
  } else {
    removeFirstTrigger(/*immediate=*/true);
  }
  setActive(SecondTrigger, true);
}

// The companion is taken by value so that the routine holds its own Ref across the wait, after the
// caller has returned.
platform::Routine LevelObjectivesChecker::CompanionJoins(platform::Ref<platform::GameObject> companion, double wait) {
  co_await platform::waitForSeconds(wait);
  removeFirstTrigger(/*immediate=*/false);
  if (!companion) co_return;
  if (auto* follower = companion->getComponent<LionesFollow>()) follower->setEnabled(true);
}

void LevelObjectivesChecker::ObjCompleteCheck() {
  GameUIManager* ui = GameUIManager::Instance.get();
  // Arriving without the companion only shows the reminder. Obj2 stays false, so this must be
  // called again once MateIsHome is set.
  if (Mate && !MateIsHome) {
    if (ui != nullptr) ui->BringMateHome();
    return;
  }
  if (!Mate && CuB && !MateIsHome) {
    if (ui != nullptr) ui->BringCubHome();
    return;
  }
  Obj2 = true;
  setActive(SecondTrigger, false);
}

void LevelObjectivesChecker::bridge() { startRoutine(fireinstatiate()); }

platform::Routine LevelObjectivesChecker::fireinstatiate() {
  // The fly button stays in view but stops responding; the others go.
  const auto controls = [](bool on) {
    // Looked up on each call because the second one comes after the wait, when an earlier pointer
    // might no longer hold.
    GameUIManager* now = GameUIManager::Instance.get();
    if (now == nullptr) return;
    setActive(now->AttackButtons, on);
    setActive(now->JoyStick, on);
    if (now->FlyButton) now->FlyButton->setEnabled(on);
  };
  controls(false);
  setActive(bigfire, true);
  setActive(bridgecam, true);
  co_await platform::waitForSeconds(kBridgeBurns);
  controls(true);
  setActive(bridgecam, false);
  // Set last, so bridgefun() finishes the first task only after the controls are back and the
  // bridge camera is off.
  bridgedestroyed = true;
}

// Only the level's settings are registered as fields; progress flags such as Obj1 and MateIsHome
// are left out and start from their defaults in the class.
void LevelObjectivesChecker::Register(platform::TypeRegistry& registry) {
  registry.add<LevelObjectivesChecker>("LevelObjectivesChecker")
      .field("LevelSpawnPoint", &LevelObjectivesChecker::LevelSpawnPoint)
      .field("ObjectiveText", &LevelObjectivesChecker::ObjectiveText)
      .field("EnemiesToKill", &LevelObjectivesChecker::EnemiesToKill)
      .field("EnemyNameTokill", &LevelObjectivesChecker::EnemyNameTokill)
      .field("LevelTime", &LevelObjectivesChecker::LevelTime)
      .field("FirstTrigger", &LevelObjectivesChecker::FirstTrigger)
      .field("SecondTrigger", &LevelObjectivesChecker::SecondTrigger)
      .field("Mate", &LevelObjectivesChecker::Mate)
      .field("haspartner", &LevelObjectivesChecker::haspartner)
      .field("Enemies", &LevelObjectivesChecker::Enemies)
      .field("Task1CheckMark", &LevelObjectivesChecker::Task1CheckMark)
      .field("Task2CheckMark", &LevelObjectivesChecker::Task2CheckMark)
      .field("Friend", &LevelObjectivesChecker::Friend)
      .field("CuB", &LevelObjectivesChecker::CuB)
      .field("brigdestage", &LevelObjectivesChecker::brigdestage)
      .field("bigfire", &LevelObjectivesChecker::bigfire)
      .field("bridgecam", &LevelObjectivesChecker::bridgecam)
      .op("CheckKillCompletedOrNot", &LevelObjectivesChecker::CheckKillCompletedOrNot)
      .op("FirstTriggerFunction", &LevelObjectivesChecker::FirstTriggerFunction)
      .op("ObjCompleteCheck", &LevelObjectivesChecker::ObjCompleteCheck)
      .op("bridge", &LevelObjectivesChecker::bridge)
      .op("On1stTaskCompletion", &LevelObjectivesChecker::On1stTaskCompletion)
      .op("bridgefun", &LevelObjectivesChecker::bridgefun);
}
