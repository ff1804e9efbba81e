/*
 * Sets up one run of the game scene and then serves its buttons. start() reads the saved mode and
 * launches a routine that switches on the content and the chosen creature, puts the creature at
 * its spawn pose and then aims the cameras, since the ground camera copies where it stands. From
 * then on the class waits to be called: the ops bound in Register start cooldowns and button
 * timers, set the countdown, or pass the result to GameUIManager. The menu's choices arrive
 * through statics, and scene references may be empty, so steps test them and skip what is not
 * there.
 */
#include "level/GameManager.h"

#include "level/GameTutorial.h"
#include "level/LevelObjectivesChecker.h"
#include "level/TimeManager.h"
#include "menu/AudioManager.h"
#include "menu/MainMenu.h"
#include "menu/PlayerSelManager.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MiniMap.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/VirtualCamera.h"
#include "platform/save/KeyValueStore.h"
#include "platform/ui/Widgets.h"
#include "ui/GameUIManager.h"

namespace {

constexpr const char* kModeKey = "ModeToPlay";   // 0 career, 1 free mode
constexpr int kCareerMode = 0;
constexpr int kFreeMode = 1;
constexpr float kFreeModeSeconds = 1200;         // the free-mode countdown
// GameTutorial sets its Instance in its own start(), which can run only after the level's content
// is switched on. Reading the spawn point without this wait could find no Instance and leave the
// creature where it was.
constexpr double kLevelSettleWait = 0.001;       // lets the level's scripts start first
constexpr double kFreeModeControlsWait = 2;      // seconds before the controls appear
constexpr double kEatButtonSeconds = 4;          // how long the eat button stays
// Each duration is paired with a fill rate in the routines that call Cooldown; change the two
// together.
constexpr float kClawCooldown = 1, kJumpCooldown = 2, kFireCooldown = 4;  // seconds
constexpr const char* kCameraTargetName = "Pelvis";

// The creature takes the position, then the rotation, of `from`. Its physics body is switched
// off for the move, so that it arrives there at once: a moved body would otherwise be swept
// along the way and stopped by the first hill in between.
void takePose(platform::GameObject& creature, const platform::GameObject& from) {
  auto* body = creature.getComponent<platform::Rigidbody>();
  // A body that was already off stays off afterwards; only one that was on is switched back.
  const bool wasEnabled = body != nullptr && body->enabled();
  if (wasEnabled) body->setEnabled(false);
  creature.transform().setPosition(from.transform().position());
  creature.transform().setRotation(from.transform().rotation());
  if (wasEnabled) body->setEnabled(true);
}

}  // namespace

void GameManager::awake() { instance = this; }

// Null for an index outside Player and also for an empty entry, so callers test the result before
// using it.
platform::GameObject* GameManager::chosenCreature() const {
  const int index = PlayerSelManager::selectedPlayer;
  if (index < 0 || index >= static_cast<int>(Player.size())) return nullptr;
  return Player[static_cast<size_t>(index)].get();
}

void GameManager::start() {
  world().time().timeScale = 1.0f;
  if (AudioManager::instance) {
    AudioManager::instance->StopSound("MainMenu");
    AudioManager::instance->PlaySound("GamePlay");
  }
  if (MiniMap) MiniMap->target = chosenCreature();
  // The counter is static and outlives the scene, so kills from the previous run would otherwise
  // be carried into this one.
  EnemyKilled = 0;
  auto* saved = world().service<platform::KeyValueStore>();
  // Without a save store, or with nothing saved, the run is a career level. A saved value other
  // than 0 or 1 starts neither routine.
  const auto mode = [saved] { return saved != nullptr ? saved->getInt(kModeKey, kCareerMode) : kCareerMode; };
  if (mode() == kCareerMode) startRoutine(LevelStartCoroutine());
  if (mode() == kFreeMode) startRoutine(FreeModeStart());
}

platform::Routine GameManager::LevelStartCoroutine() {
  const int level = MainMenu::levelNumber;
  // Levels count from 1 and the list from 0: level 3 switches on Levels[2]. A number outside the
  // list switches on no content, but the creature still appears.
  if (level >= 1 && level <= static_cast<int>(Levels.size())) setActive(Levels[static_cast<size_t>(level - 1)], true);
  platform::GameObject* creature = chosenCreature();
  if (creature != nullptr) creature->setActive(true);
  co_await platform::waitForSeconds(kLevelSettleWait);

  // Without a creature only the steps that move it are skipped.
  creature = chosenCreature();
  // Level 1 is led by the tutorial, which opens its own panel and brings in the controls step by
  // step, so neither ControlsOn nor the start panel is used for it.
  if (MainMenu::levelNumber == 1) {
    if (creature != nullptr && GameTutorial::Instance && GameTutorial::Instance->TutorialSpawnPoint)
      takePose(*creature, *GameTutorial::Instance->TutorialSpawnPoint);
  } else {
    GameUIManager* ui = GameUIManager::Instance.get();
    if (ui != nullptr) ui->ControlsOn();
    // With no checker the creature keeps its place and the panel its old text, but the panel still
    // opens.
    if (LevelObjectivesChecker* checker = LevelObjectivesChecker::Instance.get()) {
      if (creature != nullptr && checker->LevelSpawnPoint) takePose(*creature, *checker->LevelSpawnPoint);
      if (ui != nullptr && ui->StartObjectiveText) ui->StartObjectiveText->text = checker->ObjectiveText;
    }
    if (ui != nullptr) setActive(ui->StartObjectivePanel, true);
  }
  // Comes after takePose, because it moves the ground camera to the creature's position; earlier,
  // the camera would begin at the old place.
  FindCamTarget();
}

platform::Routine GameManager::FreeModeStart() {
  if (platform::GameObject* creature = chosenCreature()) {
    creature->setActive(true);
    // No settling wait is needed here: the spawn point is this manager's own field, not something
    // another script sets in its start().
    if (SpawnPointFreeMode) takePose(*creature, *SpawnPointFreeMode);
    FindCamTarget();
  }
  if (GameUIManager::Instance) setActive(GameUIManager::Instance->FreeModeObjectivePanel, true);
  setActive(FreeMode, true);
  // The controls come two seconds after the panel opens, whether or not its OK has been pressed.
  co_await platform::waitForSeconds(kFreeModeControlsWait);
  if (GameUIManager::Instance) GameUIManager::Instance->ControlsOn();
}

void GameManager::FindCamTarget() {
  platform::GameObject* creature = chosenCreature();
  if (creature == nullptr) return;
  // The root is the fallback that the node search below replaces when it finds the named node. The
  // search covers active nodes, so the creature must be switched on before this is called.
  targetObj = creature;
  if (VirtualCam) {
    VirtualCam->gameObject().transform().setPosition(creature->transform().position());
    VirtualCam->lookAt = creature;
  }
  if (VirtualFlyCam) VirtualFlyCam->lookAt = creature;
  creature->forEachActiveNode([this](platform::GameObject& node) {
    if (node.name() == kCameraTargetName) targetObj = &node;
  });
  // The cameras look at the creature's root but follow the node found, so lookAt and follow can be
  // two different objects.
  if (VirtualCam) VirtualCam->follow = targetObj;
  if (VirtualFlyCam) VirtualFlyCam->follow = targetObj;
}

// The flag is set but not tested here, so a caller that must finish once checks it first, as
// GameTutorial::ONTutorialCompleteTrigger does before setting it itself.
void GameManager::LevelComplete() {
  IsCompleted = true;
  if (WinParticals) WinParticals->gameObject().setActive(true);
  if (GameUIManager::Instance) GameUIManager::Instance->LevelCompleted();
}

void GameManager::LevelFailed() {
  if (GameUIManager::Instance) GameUIManager::Instance->LevelFailed();
}

// Starts the countdown from whatever TotalTime holds; free mode sets its 1200 seconds (20 minutes)
// first.
void GameManager::StartTimer() { TimeManager::IstimeStart = true; }

void GameManager::OnfreeModeStartOkButton() {
  TimeManager::TotalTime = kFreeModeSeconds;
  TimeManager::IstimeStart = true;
}

void GameManager::AttackButtonFalse() { startRoutine(ButtonFalse()); }
void GameManager::JumpButtonFalse() { startRoutine(JUMPButtonFalse()); }
void GameManager::FireButtonFalse() { startRoutine(FireAttackButtonFalse()); }

platform::Routine GameManager::ButtonFalse() { return Cooldown(AttackButton, AttackFillImg, kClawCooldown, 1.0f); }
platform::Routine GameManager::JUMPButtonFalse() { return Cooldown(JumpButton, JumpFillImg, kJumpCooldown, 0.5f); }
platform::Routine GameManager::FireAttackButtonFalse() {
  return Cooldown(FireButton, FireFillImg, kFireCooldown, 0.25f);
}

// The references are taken by value, so the coroutine keeps its own copies across the waits, and
// the lambda's reference to `button` stays valid until the routine ends.
platform::Routine GameManager::Cooldown(platform::Ref<platform::GameObject> button, platform::Ref<platform::Image> fill,
                                        float duration, float fillPerSecond) {
  const auto pressable = [&button](bool on) {
    if (!button) return;
    if (auto* b = button->getComponent<platform::Button>()) b->interactable = on;
  };
  pressable(false);
  float t = 0;
  if (fill) {
    // Emptied before it is shown, since the last sweep left it full.
    fill->fillAmount = 0;
    fill->gameObject().setActive(true);
  }
  // The last step may pass the end: with frames of 0.3 seconds the jump cooldown stops at t = 2.1
  // with a fill of 1.05. While deltaTime is 0 the button stays refused.
  while (t < duration) {
    t += time().deltaTime;
    if (fill) fill->fillAmount = t * fillPerSecond;
    co_await platform::endOfFrame();
  }
  // Presses are given back without asking whether something else refuses them;
  // GameTutorial::update takes them away again for the buttons it holds back.
  pressable(true);
  if (fill) fill->gameObject().setActive(false);
}

void GameManager::DrinkButtonActive() { setActive(DrinkButton, true); }
void GameManager::DrinkButtonFalse() { setActive(DrinkButton, false); }

void GameManager::EatButtonActive() {
  setActive(EatButton, true);
  startRoutine(TurnOffEatButton());
}

void GameManager::EatButtonFalse() { setActive(EatButton, false); }

platform::Routine GameManager::TurnOffEatButton() {
  co_await platform::waitForSeconds(kEatButtonSeconds);
  setActive(EatButton, false);
}

// Binds fields and ops under text names. State made during play, such as targetObj and
// IsCompleted, is not bound, and the private routines are reached through the public methods that
// start them.
void GameManager::Register(platform::TypeRegistry& registry) {
  registry.add<GameManager>("GameManager")
      .field("Player", &GameManager::Player)
      .field("Levels", &GameManager::Levels)
      .field("FreeMode", &GameManager::FreeMode)
      .field("AttackButton", &GameManager::AttackButton)
      .field("JumpButton", &GameManager::JumpButton)
      .field("FireButton", &GameManager::FireButton)
      .field("FireFillImg", &GameManager::FireFillImg)
      .field("AttackFillImg", &GameManager::AttackFillImg)
      .field("JumpFillImg", &GameManager::JumpFillImg)
      .field("DrinkButton", &GameManager::DrinkButton)
      .field("EatButton", &GameManager::EatButton)
      .field("SpawnPointFreeMode", &GameManager::SpawnPointFreeMode)
      .field("VirtualCam", &GameManager::VirtualCam)
      .field("VirtualFlyCam", &GameManager::VirtualFlyCam)
      .field("MiniMap", &GameManager::MiniMap)
      .field("WinParticals", &GameManager::WinParticals)
      .op("LevelComplete", &GameManager::LevelComplete)
      .op("LevelFailed", &GameManager::LevelFailed)
      .op("StartTimer", &GameManager::StartTimer)
      .op("OnfreeModeStartOkButton", &GameManager::OnfreeModeStartOkButton)
      .op("AttackButtonFalse", &GameManager::AttackButtonFalse)
      .op("JumpButtonFalse", &GameManager::JumpButtonFalse)
      .op("FireButtonFalse", &GameManager::FireButtonFalse)
      .op("DrinkButtonActive", &GameManager::DrinkButtonActive)
      .op("DrinkButtonFalse", &GameManager::DrinkButtonFalse)
      .op("EatButtonActive", &GameManager::EatButtonActive)
      .op("EatButtonFalse", &GameManager::EatButtonFalse);
}
