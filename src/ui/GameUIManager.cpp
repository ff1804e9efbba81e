#include "ui/GameUIManager.h"

#include <cmath>
#include <optional>

#include "ads/AdsManager.h"
#include "creature/BlendTreeController.h"
#include "level/GameManager.h"
#include "level/LevelObjectivesChecker.h"
#include "menu/AudioManager.h"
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
constexpr int kCoinsPerPickup = 25;
constexpr int kMenuScene = 1;
constexpr int kGameScene = 2;
constexpr const char* kGoHome = " Go To Your Cave ";
constexpr const char* kBringMate = " Bring Your Mate Home  ";
constexpr const char* kBringCub = " Bring Your CUB Home  ";
constexpr const char* kRotateCamType = "RotateCam";  // the showcase orbit on the camera's first child

void setActive(const platform::Ref<platform::GameObject>& object, bool active) {
  if (object) object->setActive(active);
}

platform::GameObject* cameraObject(const platform::Ref<platform::VirtualCamera>& camera) {
  return camera ? &camera->gameObject() : nullptr;
}

}  // namespace

void GameUIManager::awake() {
  if (!Instance) Instance = this;
  if (AdsManager::instance) AdsManager::instance->ShowBanner();
}

void GameUIManager::start() {
  const auto* saved = world().service<platform::KeyValueStore>();
  const int mode = saved != nullptr ? saved->getInt("ModeToPlay", 0) : 0;
  if (mode != 0 || MainMenu::levelNumber == 1) setActive(TaskButtons, false);
  logEvent(std::string(platform::analytics::AnalyticsSdk::kEventLevelStart) + "Level" +
           std::to_string(MainMenu::levelNumber));
}

void GameUIManager::logEvent(const std::string& name) {
  if (auto* analytics = world().service<platform::analytics::AnalyticsSdk>()) analytics->logEvent(name);
}

void GameUIManager::ControlsOFF() {
  setActive(JoyStick, false);
  setActive(AbilityButtons, false);
}

void GameUIManager::ControlsOn() {
  setActive(JoyStick, true);
  setActive(AbilityButtons, true);
}

void GameUIManager::TurnAnimCamOn() {
  const int index = PlayerSelManager::selectedPlayer;
  if (index < 0 || index >= static_cast<int>(AnimatedCameras.size())) return;
  const platform::Ref<platform::GameObject>& camera = AnimatedCameras[static_cast<size_t>(index)];
  if (!camera) return;
  camera->setActive(true);
  if (camera->childCount() == 0) return;
  platform::GameObject* first = camera->child(0);
  for (size_t i = 0; i < first->componentCount(); ++i) {
    platform::Component* c = first->component(i);
    if (c->typeName() == kRotateCamType) c->setEnabled(true);
  }
}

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
  if (FlyButton) FlyButton->interactable = false;
  if (GameManager::instance) {
    if (platform::GameObject* ground = cameraObject(GameManager::instance->VirtualCam)) ground->setActive(false);
  }
  if (BlendTreeController::Instance) BlendTreeController::Instance->FlyButton();
  startRoutine(FlyCooldown());
}

platform::Routine GameUIManager::FlyCooldown() {
  double t = 0;
  if (FlyFillImg) {
    FlyFillImg->fillAmount = 0;
    FlyFillImg->gameObject().setActive(true);
  }
  while (t < kFlyCooldown) {
    t += time().deltaTime;
    if (FlyFillImg) FlyFillImg->fillAmount = static_cast<float>(t / kFlyCooldown);
    co_await platform::endOfFrame();
  }
  if (FlyButton) FlyButton->interactable = true;
  if (FlyFillImg) FlyFillImg->gameObject().setActive(false);
}

void GameUIManager::FlyUpSprite() {
  if (!FlyButton) return;
  if (auto* image = FlyButton->gameObject().getComponent<platform::Image>()) image->setSprite(FlyUp);
}

void GameUIManager::FlyDownSprite() {
  if (!FlyButton) return;
  if (auto* image = FlyButton->gameObject().getComponent<platform::Image>()) image->setSprite(FlyDown);
}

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

platform::Routine GameUIManager::ShowTaskMessage(std::optional<std::string> text) {
  setActive(TaskDetailPanel, true);
  if (TaskdetailsText && text) TaskdetailsText->text = std::move(*text);
  co_await platform::waitForSeconds(kTaskMessage);
  setActive(TaskDetailPanel, false);
}

void GameUIManager::OnTask1ButtonClick() {
  // Without a level objective checker the panel keeps the text it has.
  std::optional<std::string> objective;
  if (LevelObjectivesChecker::Instance) objective = LevelObjectivesChecker::Instance->ObjectiveText;
  startRoutine(ShowTaskMessage(std::move(objective)));
}
void GameUIManager::OnTask2ButtonClick() { startRoutine(ShowTaskMessage(kGoHome)); }
void GameUIManager::BringMateHome() { startRoutine(ShowTaskMessage(kBringMate)); }
void GameUIManager::BringCubHome() { startRoutine(ShowTaskMessage(kBringCub)); }

void GameUIManager::PauseButton() {
  ButtonSound();
  setActive(PausePanel, true);
  world().time().timeScale = 0;
}

void GameUIManager::ResumeButton() {
  ButtonSound();
  world().time().timeScale = 1;
  setActive(PausePanel, false);
}

void GameUIManager::HomeButton() {
  SceneToLoad = kMenuScene;
  ButtonSound();
  world().time().timeScale = 1;
  LoadingLevel();
}

void GameUIManager::RestartButton() {
  logEvent("Level_RestartBtnLevel" + std::to_string(MainMenu::levelNumber));
  SceneToLoad = kGameScene;
  ButtonSound();
  world().time().timeScale = 1;
  LoadingLevel();
}

void GameUIManager::NextButton() {
  logEvent("LevelComplete_NextBtnLevel" + std::to_string(MainMenu::levelNumber));
  SceneToLoad = kGameScene;
  ButtonSound();
  MainMenu::levelNumber += 1;
  world().time().timeScale = 1;
  LoadingLevel();
}

void GameUIManager::LoadingLevel() {
  world().time().timeScale = 1;
  if (AdsManager::instance) {
    AdsManager::instance->CloseBanner();
    if (SceneToLoad == kGameScene) AdsManager::instance->ShowInter();
    else AdsManager::instance->ShowNonRewardedAd();
  }
  startRoutine(SceneLoader::load(world(), SceneToLoad, {LoadingScreen, LoadingBarFillingImage, LoadingScreenPercentText}));
}

void GameUIManager::PicUpCoinsAdded() { startRoutine(CoinLabel()); }

platform::Routine GameUIManager::CoinLabel() {
  PickedCoins += kCoinsPerPickup;
  setActive(Cointextcontainer, true);
  if (cointext) cointext->text = std::string("Coin") + "+ 25";
  co_await platform::waitForSeconds(kCoinLabel);
  setActive(Cointextcontainer, false);
}

void GameUIManager::LevelCompleted() {
  ControlsOFF();
  setActive(LevelCompletePanel, true);
}

void GameUIManager::LevelFailed() {
  ControlsOFF();
  setActive(LevelFailedPanel, true);
}

void GameUIManager::FreeMCompletePanel() {
  ControlsOFF();
  setActive(FreeModeCompletePanel, true);
}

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
      .op("FreeMCompletePanel", &GameUIManager::FreeMCompletePanel);
}
