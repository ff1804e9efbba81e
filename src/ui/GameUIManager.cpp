/*
 * Runs the interface of a level: button handlers forward to the creature controller, the cameras
 * or the scene loader, and timed effects run as routines that show an object, wait and hide it. A
 * level ends through one of three entry points, for a win, a loss or the end of free mode; they
 * share one gate, so just the first call starts its routine. That routine stops the level timer,
 * hides the controls, sets TotalReward, credits it and opens a panel. RewardMultiplier then works
 * on TotalReward, so it must follow an ending.
 */
#include "ui/GameUIManager.h"

#include <cmath>
#include <optional>

#include "ads/AdsManager.h"
#include "creature/BlendTreeController.h"
#include "creature/RotateCam.h"
#include "level/GameManager.h"
#include "level/LevelObjectivesChecker.h"
#include "level/TimeManager.h"
#include "menu/AudioManager.h"
#include "menu/CurrencyManager.h"
#include "menu/MainMenu.h"
#include "menu/PlayerSelManager.h"
#include "menu/SceneLoader.h"
#include "platform/analytics/AnalyticsSdk.h"
#include "platform/core/Time.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"
#include "platform/render/VirtualCamera.h"
#include "platform/save/KeyValueStore.h"
#include "platform/ui/Widgets.h"

namespace {

constexpr double kFlyCooldown = 1.5;       // seconds the fly button refuses presses
constexpr double kDamageFlash = 0.5;       // seconds
constexpr double kTaskMessage = 2;         // seconds a task message stays
constexpr double kCoinLabel = 2;           // seconds the coin label stays
// CoinLabel writes this amount as fixed text, so a change here needs the same change there.
constexpr int kCoinsPerPickup = 25;
// LoadingLevel compares SceneToLoad with the game index to choose the advert, besides passing it
// to the loader.
constexpr int kMenuSceneIndex = 1;
constexpr int kGameSceneIndex = 2;
constexpr const char* kGoHome = " Go To Your Cave ";
constexpr const char* kBringMate = " Bring Your Mate Home  ";
constexpr const char* kBringCub = " Bring Your CUB Home  ";
constexpr int kLastLevel = 20;             // the career's last level: no next button
// The caps apply to the whole sum, picked coins included, but before RewardMultiplier, which does
// not clamp again.
constexpr int kCareerRewardCap = 2500;
constexpr int kFreeRewardCap = 3000;
constexpr int kFreeRewardFloor = 50;
constexpr int kFailureReward = 50;
constexpr int kCoinsPerSecondLeft = 2;     // the career time bonus
constexpr int kCoinsPerKill = 100;         // the free-mode reward
constexpr int kOfferedRewardButtons = 2;   // only the first two multiplier buttons are offered
// Each wait counts from the end of the one before, not from the end of the level: the win panel
// opens after 0.5 + 5 + 4 = 9.5 seconds, the free-mode panel after 1 + 1 + 4 = 6.
constexpr double kWinFireworksAfter = 0.5, kWinRewardAfter = 5, kWinPanelAfter = 4, kWinFireworksFor = 1.5;
constexpr double kFailPanelAfter = 5, kFailEndAfter = 1.5;
constexpr double kFreeHeadlineAfter = 1, kFreeSoundAfter = 1, kFreePanelAfter = 4;
constexpr double kMultiplierLabelsAfter = 2;
constexpr const char* kLevelUnlockKey = "lvlunlock";   // highest unlocked career level

void stopSound(const char* name) {
  if (AudioManager::instance) AudioManager::instance->StopSound(name);
}

// A camera is switched by switching its whole object, hence the step from component to owner. An
// unset camera gives null, which callers test before use.
platform::GameObject* cameraObject(const platform::Ref<platform::VirtualCamera>& camera) {
  return camera ? &camera->gameObject() : nullptr;
}

}  // namespace

void GameUIManager::awake() {
  // The first manager to wake becomes the shared Instance; another one waking while it is set
  // leaves it in place.
  if (!Instance) Instance = this;
  if (AdsManager::instance) AdsManager::instance->ShowBanner();
}

void GameUIManager::start() {
  const auto* saved = world().service<platform::KeyValueStore>();
  // Without a save store the mode falls back to 0, the same value a missing key gives. The task
  // buttons go off in every other mode, and on level 1 in mode 0 too.
  const int mode = saved != nullptr ? saved->getInt("ModeToPlay", 0) : 0;
  if (mode != 0 || MainMenu::levelNumber == 1) setActive(TaskButtons, false);
  logEvent(std::string(platform::analytics::AnalyticsSdk::kEventLevelStart) + "Level" +
           std::to_string(MainMenu::levelNumber));
}

// A world without an analytics service drops the event, so callers need no check of their own.
void GameUIManager::logEvent(const std::string& name) {
  if (auto* analytics = world().service<platform::analytics::AnalyticsSdk>()) analytics->logEvent(name);
}

// Each of the three ending routines calls this and none of them turns the controls back on.
void GameUIManager::ControlsOFF() {
  setActive(JoyStick, false);
  setActive(AbilityButtons, false);
}

void GameUIManager::ControlsOn() {
  setActive(JoyStick, true);
  setActive(AbilityButtons, true);
}

// AnimatedCameras is indexed by the selected player, so its order must follow the player
// numbering. An index outside the list or an empty entry changes nothing.
void GameUIManager::TurnAnimCamOn() {
  const int index = PlayerSelManager::selectedPlayer;
  if (index < 0 || index >= static_cast<int>(AnimatedCameras.size())) return;
  const platform::Ref<platform::GameObject>& camera = AnimatedCameras[static_cast<size_t>(index)];
  if (!camera) return;
  camera->setActive(true);
  // The camera is on by now; the orbit is optional, so a camera without children or without a
  // RotateCam on the first child is still used.
  if (camera->childCount() == 0) return;
  // The orbit lives on the camera's first child.
  if (auto* orbit = camera->child(0)->getComponent<RotateCam>()) orbit->setEnabled(true);
}

// This and the next four handlers each pass one press to the creature controller; while no
// controller instance exists the press is dropped.
void GameUIManager::ClawAttack() {
  if (BlendTreeController::Instance) BlendTreeController::Instance->Attack();
}
void GameUIManager::Jump() {
  if (BlendTreeController::Instance) BlendTreeController::Instance->Jump();
}
void GameUIManager::FireAttack() {
  if (BlendTreeController::Instance) BlendTreeController::Instance->FireAttack();
}
void GameUIManager::EatButton() {
  if (BlendTreeController::Instance) BlendTreeController::Instance->Eat();
}
void GameUIManager::DrinkButton() {
  if (BlendTreeController::Instance) BlendTreeController::Instance->Drink();
}

void GameUIManager::FlyButtonFun() {
  // Refusing presses comes first, so a second press cannot start a second cooldown beside the
  // first; FlyCooldown accepts them again. The ground camera goes off here, while switching the
  // fly camera on is left to TurnOnFlyCam.
  if (FlyButton) FlyButton->interactable = false;
  if (GameManager::instance) {
    if (platform::GameObject* ground = cameraObject(GameManager::instance->VirtualCam)) ground->setActive(false);
  }
  if (BlendTreeController::Instance) BlendTreeController::Instance->FlyButton();
  startRoutine(FlyCooldown());
}

// Sums deltaTime, not the unscaled time, so the cooldown follows the time scale and a pause holds
// it. The picture is optional: without it the wait still runs and the button still comes back.
platform::Routine GameUIManager::FlyCooldown() {
  double t = 0;
  if (FlyFillImg) {
    FlyFillImg->fillAmount = 0;
    FlyFillImg->gameObject().setActive(true);
  }
  while (t < kFlyCooldown) {
    t += time().deltaTime;
    // Fills from empty to full: 0.75 s of 1.5 s gives 0.5. The last step may land slightly above
    // 1, since t is tested only before the frame is added.
    if (FlyFillImg) FlyFillImg->fillAmount = static_cast<float>(t / kFlyCooldown);
    co_await platform::endOfFrame();
  }
  if (FlyButton) FlyButton->interactable = true;
  if (FlyFillImg) FlyFillImg->gameObject().setActive(false);
}

// The Image is looked up on the button's own object at each call; a missing button or Image leaves
// the picture as it is.
void GameUIManager::FlyUpSprite() {
  if (!FlyButton) return;
  if (auto* image = FlyButton->gameObject().getComponent<platform::Image>()) image->setSprite(FlyUp);
}

void GameUIManager::FlyDownSprite() {
  if (!FlyButton) return;
  if (auto* image = FlyButton->gameObject().getComponent<platform::Image>()) image->setSprite(FlyDown);
}

// Each camera is checked separately, so an unset one does not keep the other from switching.
// TurnOnGroundCam is the reverse.
void GameUIManager::TurnOnFlyCam() {
  if (!GameManager::instance) return;
  if (platform::GameObject* ground = cameraObject(GameManager::instance->VirtualCam)) ground->setActive(false);
  if (platform::GameObject* fly = cameraObject(GameManager::instance->VirtualFlyCam)) fly->setActive(true);
}

void GameUIManager::TurnOnGroundCam() {
  if (!GameManager::instance) return;
  if (platform::GameObject* ground = cameraObject(GameManager::instance->VirtualCam)) ground->setActive(true);
  if (platform::GameObject* fly = cameraObject(GameManager::instance->VirtualFlyCam)) fly->setActive(false);
}

void GameUIManager::AttackButtonsOffOnFly() { setActive(AttackButtons, false); }

void GameUIManager::OnDmgEffect() { startRoutine(DamageFlash()); }

platform::Routine GameUIManager::DamageFlash() {
  setActive(BloodyImg, true);
  co_await platform::waitForSeconds(kDamageFlash);
  setActive(BloodyImg, false);
}

void GameUIManager::ButtonSound() {
  if (AudioManager::instance) AudioManager::instance->PlaySound("ButtonClick");
}

// The text is taken by value, so the routine owns it and holds no reference to a caller's local.
// No value and an empty string differ: the first keeps the label's text, the second would clear
// it.
platform::Routine GameUIManager::ShowTaskMessage(std::optional<std::string> text) {
  setActive(TaskDetailPanel, true);
  if (TaskdetailsText && text) TaskdetailsText->text = std::move(*text);
  co_await platform::waitForSeconds(kTaskMessage);
  setActive(TaskDetailPanel, false);
}

void GameUIManager::OnTask1ButtonClick() {
  // Without a level objective checker the panel keeps the text it has.
  std::optional<std::string> objective;
  // Read at each press, so the panel shows the objective as it stands at that moment.
  if (LevelObjectivesChecker::Instance) objective = LevelObjectivesChecker::Instance->ObjectiveText;
  startRoutine(ShowTaskMessage(std::move(objective)));
}
void GameUIManager::OnTask2ButtonClick() { startRoutine(ShowTaskMessage(kGoHome)); }
void GameUIManager::BringMateHome() { startRoutine(ShowTaskMessage(kBringMate)); }
void GameUIManager::BringCubHome() { startRoutine(ShowTaskMessage(kBringCub)); }

void GameUIManager::PauseButton() {
  ButtonSound();
  setActive(PausePanel, true);
  // The scale stays 0 until something sets it back; ResumeButton, HomeButton, RestartButton,
  // NextButton and LoadingLevel each set it to 1.
  world().time().timeScale = 0;
}

void GameUIManager::ResumeButton() {
  ButtonSound();
  world().time().timeScale = 1;
  setActive(PausePanel, false);
}

void GameUIManager::HomeButton() {
  // SceneToLoad must be set before LoadingLevel, which reads it for both the advert and the load.
  SceneToLoad = kMenuSceneIndex;
  ButtonSound();
  world().time().timeScale = 1;
  LoadingLevel();
}

void GameUIManager::RestartButton() {
  logEvent("Level_RestartBtnLevel" + std::to_string(MainMenu::levelNumber));
  SceneToLoad = kGameSceneIndex;
  ButtonSound();
  world().time().timeScale = 1;
  LoadingLevel();
}

void GameUIManager::NextButton() {
  // Logged before the number goes up, so the event carries the level just finished: after level 4
  // it ends in Level4.
  logEvent("LevelComplete_NextBtnLevel" + std::to_string(MainMenu::levelNumber));
  SceneToLoad = kGameSceneIndex;
  ButtonSound();
  // Raised before loading, because start reads the number. No upper limit is tested here;
  // LevelCompletedRoutine hides the button at level 20 instead.
  MainMenu::levelNumber += 1;
  world().time().timeScale = 1;
  LoadingLevel();
}

void GameUIManager::LoadingLevel() {
  // The buttons above have done this already, but LoadingLevel is also registered as an operation
  // and can be called directly while the game is paused.
  world().time().timeScale = 1;
  if (AdsManager::instance) {
    AdsManager::instance->CloseBanner();
    // Restart and next (index 2) take ShowInter, the way home (index 1) takes ShowNonRewardedAd.
    // Without an ads manager the scene loads with neither.
    if (SceneToLoad == kGameSceneIndex) AdsManager::instance->ShowInter();
    else AdsManager::instance->ShowNonRewardedAd();
  }
  startRoutine(SceneLoader::load(world(), SceneToLoad, {LoadingScreen, LoadingBarFillingImage, LoadingScreenPercentText}));
}

void GameUIManager::PicUpCoinsAdded() { startRoutine(CoinLabel()); }

platform::Routine GameUIManager::CoinLabel() {
  // The pickup is only counted here. The wallet gets it at the end as part of TotalReward, so
  // three pickups add 75 to a win or a free-mode run, within the cap; a failed level pays without
  // them.
  PickedCoins += kCoinsPerPickup;
  setActive(Cointextcontainer, true);
  if (cointext) cointext->text = std::string("Coin") + "+ 25";
  co_await platform::waitForSeconds(kCoinLabel);
  setActive(Cointextcontainer, false);
}

// The first caller gets true and sets the flag, later callers get false. Without it a death during
// the win sequence would start a second routine and credit a second reward.
bool GameUIManager::beginEnd() {
  if (levelEnded_) return false;
  levelEnded_ = true;
  return true;
}

// Without a currency manager the coins are dropped, although the end labels still show the amount.
void GameUIManager::credit(int coins) {
  if (CurrencyManager::instance) CurrencyManager::instance->AddCoins(coins);
}

void GameUIManager::ShowOneRewardButton() {
  // The upper bound of the draw is exclusive: five buttons give offered = 2 and a draw of 0 or 1,
  // a single button gives 0. An empty list returns before the draw, as there is nothing to index.
  const int offered = std::min(kOfferedRewardButtons, static_cast<int>(RewardBtns.size()));
  if (offered == 0) return;
  setActive(RewardBtns[static_cast<size_t>(world().random().range(0, offered))], true);
}

void GameUIManager::LevelCompleted() {
  if (beginEnd()) startRoutine(LevelCompletedRoutine());
}

platform::Routine GameUIManager::LevelCompletedRoutine() {
  // Copied once because the routine spans several waits: the reward and the unlock below belong to
  // this level even if the shared number changes meanwhile.
  const int level = MainMenu::levelNumber;
  logEvent(std::string(platform::analytics::AnalyticsSdk::kEventLevelEnd) + "Level" + std::to_string(level));
  if (level == kLastLevel) setActive(NextLevelButton, false);
  // Cleared before the first wait, since RemainingTime is read for the bonus 5.5 seconds later.
  TimeManager::IstimeStart = false;
  ControlsOFF();
  TurnAnimCamOn();
  co_await platform::waitForSeconds(kWinFireworksAfter);

  playSound("FireWorks");
  co_await platform::waitForSeconds(kWinRewardAfter);

  playSound("WinLevel");
  // The cast drops part-seconds before multiplying: 30.9 seconds left give 60 coins, not 61.
  RemainingTimeReward = kCoinsPerSecondLeft * static_cast<int>(TimeManager::RemainingTime);
  // The field comes in as the amount per level and leaves multiplied, so this must run once per
  // level; beginEnd sees to that. With 100 at level 5 it becomes 500, and a time bonus of 60 and
  // 75 picked coins make 635, under the cap.
  FixedReward = FixedReward * level;
  TotalReward = std::clamp(FixedReward + RemainingTimeReward + PickedCoins, 0, kCareerRewardCap);
  if (TotalRewardText) TotalRewardText->text = std::to_string(TotalReward);
  {
    // The reward and the next level are one commit: see the header.
    auto* saved = world().service<platform::KeyValueStore>();
    // Optional because a transaction needs a store; without one the reward is still credited. The
    // enclosing block ends it before the next wait, so it is never held open across frames.
    std::optional<platform::KeyValueStore::Transaction> together;
    if (saved != nullptr) together.emplace(*saved);
    credit(TotalReward);
    // Only winning the highest unlocked level opens the next: with 7 saved, winning 7 stores 8,
    // while replaying 3 leaves 7.
    if (saved != nullptr && saved->getInt(kLevelUnlockKey) == level) saved->setInt(kLevelUnlockKey, level + 1);
    if (together) together->commit();
  }
  co_await platform::waitForSeconds(kWinPanelAfter);

  setActive(LevelCompletePanel, true);
  ShowOneRewardButton();
  co_await platform::waitForSeconds(kWinFireworksFor);
  // The sound starts at 0.5 s and stops at 11 s, so it covers the first 1.5 s of the panel.
  stopSound("FireWorks");
}

void GameUIManager::LevelFailed() {
  if (beginEnd()) startRoutine(LevelFailedRoutine());
}

platform::Routine GameUIManager::LevelFailedRoutine() {
  TimeManager::IstimeStart = false;
  if (GameManager::instance) GameManager::instance->EatButtonFalse();
  ControlsOFF();
  // A flat amount, credited before the waits, unlike the other two endings. It goes through
  // TotalReward as well because RewardMultiplier works on that field: a multiplier of 3 then pays
  // 100 more.
  TotalReward = kFailureReward;
  credit(kFailureReward);
  if (LevelFailRewardText) LevelFailRewardText->text = std::to_string(TotalReward);
  stopSound("GamePlay");
  TurnAnimCamOn();
  co_await platform::waitForSeconds(kFailPanelAfter);
  setActive(LevelFailedPanel, true);
  ShowOneRewardButton();
  co_await platform::waitForSeconds(kFailEndAfter);
}

void GameUIManager::FreeMCompletePanel() {
  if (beginEnd()) startRoutine(FreeModeRoutine());
}

platform::Routine GameUIManager::FreeModeRoutine() {
  TimeManager::IstimeStart = false;
  co_await platform::waitForSeconds(kFreeHeadlineAfter);
  // The countdown leaves exactly 0 when the time ran out; a death leaves the seconds left.
  if (LevelCompleteText) LevelCompleteText->text = TimeManager::TotalTime != 0 ? "YOU DIED" : "TIME's UP";
  // The controls stay for the first second here, while the other two endings hide them before any
  // wait.
  ControlsOFF();
  TurnAnimCamOn();
  co_await platform::waitForSeconds(kFreeSoundAfter);
  playSound("WinLevel");
  co_await platform::waitForSeconds(kFreePanelAfter);
  setActive(FreeModeCompletePanel, true);
  ShowOneRewardButton();
  // No wait lies between opening the panel and this sum, so a press on the multiplier button finds
  // TotalReward set. Twelve kills and 75 picked coins make 1275; 40 kills make 4000, cut to 3000.
  FixedReward = GameManager::EnemyKilled * kCoinsPerKill;
  TotalReward = std::clamp(FixedReward + PickedCoins, 0, kFreeRewardCap);
  // A run with no kills and one pickup has 25 and is raised to 50. The career reward has no such
  // floor.
  if (TotalReward <= kFreeRewardFloor) TotalReward = kFreeRewardFloor;
  if (FreeMTotalReward) FreeMTotalReward->text = std::to_string(TotalReward);
  credit(TotalReward);
}

void GameUIManager::RewardMultiplier(int Multipyer) { startRoutine(MultiplierRoutine(Multipyer)); }

// Moves just the difference: a total of 500 with multiplier 3 pays 1000 and becomes 1500.
// Multiplier 1 moves no coins; 0 gives -500, which is turned positive for SubtractCoins.
platform::Routine GameUIManager::MultiplierRoutine(int multiplier) {
  // The wallet holds the reward already; the difference to its multiple is paid at once, so no
  // moment holds less than before (the labels change two seconds later, as before).
  const int extra = TotalReward * multiplier - TotalReward;
  TotalReward += extra;
  if (extra > 0) credit(extra);
  if (extra < 0 && CurrencyManager::instance) CurrencyManager::instance->SubtractCoins(-extra);
  // Every button goes off before the wait, because another press would multiply the total already
  // raised: 1500 by 3 would become 4500.
  for (const auto& button : RewardBtns) setActive(button, false);
  // Made before the wait, so the labels show the total as this call left it.
  const std::string label = std::to_string(TotalReward);
  co_await platform::waitForSeconds(kMultiplierLabelsAfter);
  // The routine does not know which ending is on screen, so it writes all three labels and skips
  // unset ones. The pointers are taken after the wait, so none is held across it.
  for (platform::Text* text : {TotalRewardText.get(), LevelFailRewardText.get(), FreeMTotalReward.get()}) {
    if (text != nullptr) text->text = label;
  }
}

// The names are plain strings that the compiler does not compare with the members, so renaming a
// member leaves its registered name unchanged. The routines are not registered themselves; the
// operations start them, which keeps the endings behind beginEnd.
void GameUIManager::Register(platform::TypeRegistry& registry) {
  registry.add<GameUIManager>("GameUIManager")
      .field("JoyStick", &GameUIManager::JoyStick)
      .field("AbilityButtons", &GameUIManager::AbilityButtons)
      .field("PausePanel", &GameUIManager::PausePanel)
      .field("FreeModeCompletePanel", &GameUIManager::FreeModeCompletePanel)
      .field("LevelCompletePanel", &GameUIManager::LevelCompletePanel)
      .field("LevelFailedPanel", &GameUIManager::LevelFailedPanel)
      .field("LevelCompleteText", &GameUIManager::LevelCompleteText)
      .field("TotalRewardText", &GameUIManager::TotalRewardText)
      .field("FreeMTotalReward", &GameUIManager::FreeMTotalReward)
      .field("LevelFailRewardText", &GameUIManager::LevelFailRewardText)
      .field("StartObjectivePanel", &GameUIManager::StartObjectivePanel)
      .field("StartObjectiveText", &GameUIManager::StartObjectiveText)
      .field("FreeModeObjectivePanel", &GameUIManager::FreeModeObjectivePanel)
      .field("RemainingTimeReward", &GameUIManager::RemainingTimeReward)
      .field("TotalReward", &GameUIManager::TotalReward)
      .field("FixedReward", &GameUIManager::FixedReward)
      .field("TaskDetailPanel", &GameUIManager::TaskDetailPanel)
      .field("TaskButtons", &GameUIManager::TaskButtons)
      .field("TaskButton1", &GameUIManager::TaskButton1)
      .field("TaskButton2", &GameUIManager::TaskButton2)
      .field("TaskdetailsText", &GameUIManager::TaskdetailsText)
      .field("AttackButtons", &GameUIManager::AttackButtons)
      .field("FlyButton", &GameUIManager::FlyButton)
      .field("FlyFillImg", &GameUIManager::FlyFillImg)
      .field("FlyingSlider", &GameUIManager::FlyingSlider)
      .field("AnimatedCameras", &GameUIManager::AnimatedCameras)
      .field("HealthTextContainer", &GameUIManager::HealthTextContainer)
      .field("HealthIncreaseText", &GameUIManager::HealthIncreaseText)
      .field("killTextContainer", &GameUIManager::killTextContainer)
      .field("KillText", &GameUIManager::KillText)
      .field("LoadingScreen", &GameUIManager::LoadingScreen)
      .field("LoadingScreenPercentText", &GameUIManager::LoadingScreenPercentText)
      .field("LoadingBarFillingImage", &GameUIManager::LoadingBarFillingImage)
      .field("SceneToLoad", &GameUIManager::SceneToLoad)
      .field("NextLevelButton", &GameUIManager::NextLevelButton)
      .field("Cointextcontainer", &GameUIManager::Cointextcontainer)
      .field("cointext", &GameUIManager::cointext)
      .field("FlyUp", &GameUIManager::FlyUp)
      .field("FlyDown", &GameUIManager::FlyDown)
      .field("PickedCoins", &GameUIManager::PickedCoins)
      .field("RewardBtns", &GameUIManager::RewardBtns)
      .field("EatingAnimName", &GameUIManager::EatingAnimName)
      .field("EatingTxtContainer", &GameUIManager::EatingTxtContainer)
      .field("BloodyImg", &GameUIManager::BloodyImg)
      .op("ControlsOFF", &GameUIManager::ControlsOFF)
      .op("ControlsOn", &GameUIManager::ControlsOn)
      .op("TurnAnimCamOn", &GameUIManager::TurnAnimCamOn)
      .op("ClawAttack", &GameUIManager::ClawAttack)
      .op("Jump", &GameUIManager::Jump)
      .op("FireAttack", &GameUIManager::FireAttack)
      .op("EatButton", &GameUIManager::EatButton)
      .op("DrinkButton", &GameUIManager::DrinkButton)
      .op("FlyButtonFun", &GameUIManager::FlyButtonFun)
      .op("FlyUpSprite", &GameUIManager::FlyUpSprite)
      .op("FlyDownSprite", &GameUIManager::FlyDownSprite)
      .op("TurnOnFlyCam", &GameUIManager::TurnOnFlyCam)
      .op("TurnOnGroundCam", &GameUIManager::TurnOnGroundCam)
      .op("AttackButtonsOffOnFly", &GameUIManager::AttackButtonsOffOnFly)
      .op("OnDmgEffect", &GameUIManager::OnDmgEffect)
      .op("ButtonSound", &GameUIManager::ButtonSound)
      .op("OnTask1ButtonClick", &GameUIManager::OnTask1ButtonClick)
      .op("OnTask2ButtonClick", &GameUIManager::OnTask2ButtonClick)
      .op("BringMateHome", &GameUIManager::BringMateHome)
      .op("BringCubHome", &GameUIManager::BringCubHome)
      .op("PauseButton", &GameUIManager::PauseButton)
      .op("ResumeButton", &GameUIManager::ResumeButton)
      .op("HomeButton", &GameUIManager::HomeButton)
      .op("RestartButton", &GameUIManager::RestartButton)
      .op("NextButton", &GameUIManager::NextButton)
      .op("LoadingLevel", &GameUIManager::LoadingLevel)
      .op("PicUpCoinsAdded", &GameUIManager::PicUpCoinsAdded)
      .op("LevelCompleted", &GameUIManager::LevelCompleted)
      .op("LevelFailed", &GameUIManager::LevelFailed)
      .op("FreeMCompletePanel", &GameUIManager::FreeMCompletePanel)
      .op("RewardMultiplier", &GameUIManager::RewardMultiplier);
}
