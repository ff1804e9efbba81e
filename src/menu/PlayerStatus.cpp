/*
 * Reports a creature's unlocking way to the selection panel and fills the panel's statistics
 * whenever its model is switched on. PlayerSelManager::UpdatePlayer triggers this by activating
 * the model, and onEnable calls back into the panel, which draws the buttons for its current
 * SelectedPlayerNum. The requirement travels through the panel's static fields, so it is written
 * before the call. The roar runs as a routine beside this, and onDisable resets its animator flag.
 */
#include "menu/PlayerStatus.h"

#include <array>

#include "menu/DecimalText.h"
#include "menu/PlayerSelManager.h"
#include "platform/animation/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"

namespace {
constexpr double kRoarDelay = 1.9;  // seconds from showing the model to its roar
constexpr const char* kRoarFlag = "Roar";

// Sets the bar without raising its change notification, since this is display and not input by the
// player.
void setBar(const platform::Ref<platform::Slider>& slider, float value) {
  if (slider) slider->setValueWithoutNotify(value);
}
}  // namespace

std::span<const std::pair<std::string_view, PlayerStatus::UnlockStates>> enumNames(PlayerStatus::UnlockStates) {
  using S = PlayerStatus::UnlockStates;
  // The table is static because the returned span only points at it and must stay valid after the
  // call. "UnlockByLevles" is spelled like the enumerator; data that uses the name has to match
  // it.
  static constexpr std::array<std::pair<std::string_view, S>, 3> kNames{
      {{"UnlockWithAd", S::UnlockWithAd}, {"UnlockByCoins", S::UnlockByCoins}, {"UnlockByLevles", S::UnlockByLevles}}};
  return kNames;
}

void PlayerStatus::onEnable() {
  if (PlayerSelManager) {
    switch (CurrentUnlockState) {
      case UnlockStates::UnlockWithAd:
        // A requirement of 0 leaves the panel's earlier value in place. The leading :: is needed
        // because the member PlayerSelManager hides the class of the same name.
        if (AdsToWatch != 0) ::PlayerSelManager::AdsToWatchNum = AdsToWatch;
        PlayerSelManager->UnlockWithAdFun();
        break;
      case UnlockStates::UnlockByCoins:
        PlayerSelManager->UnlockWithCoinsFun();
        break;
      case UnlockStates::UnlockByLevles:
        if (UnlockAtLevel != 0) ::PlayerSelManager::UnlockAtLevelNum = UnlockAtLevel;
        PlayerSelManager->UnlockWithLevelsFun();
        break;
    }
  }
  startRoutine(Roar());
  if (PlayerSelManager && PlayerSelManager->_playerNameImg) PlayerSelManager->_playerNameImg->setSprite(NameSprite);
  if (WalkSpeed) WalkSpeed->text = decimalText(WalkSpeedNum) + " ";
  if (RunningSpeed) RunningSpeed->text = decimalText(RunningSpeedNum) + " ";
  if (JumpForce) JumpForce->text = decimalText(JumpForceNum);
  if (Health) Health->text = decimalText(HealthNum);
  // The bars take their own Max... values, independent of the numbers in the labels, so a changed
  // statistic needs both fields edited.
  setBar(WalkSpeedSlider, MaxWalkspeedSliderValue);
  setBar(RunningSlider, MaxRunningSliderValue);
  setBar(JumpSlider, MaxJumpSliderValue);
  setBar(HealthSlider, MaxHealthSliderValue);
}

// Starts anew each time the model is shown, and does without the animation or the sound if that
// component is absent.
platform::Routine PlayerStatus::Roar() {
  co_await platform::waitForSeconds(kRoarDelay);
  if (auto* animator = gameObject().getComponent<platform::Animator>()) animator->setBool(kRoarFlag, true);
  if (auto* voice = gameObject().getComponent<platform::AudioSource>()) {
    // Stopping first makes the sound start from its beginning if it is still playing.
    voice->Stop();
    voice->Play();
  }
}

void PlayerStatus::onDisable() {
  // The model going off also ends a roar still waiting (its routines end with the object).
  if (auto* animator = gameObject().getComponent<platform::Animator>()) animator->setBool(kRoarFlag, false);
}

void PlayerStatus::Register(platform::TypeRegistry& registry) {
  // The panel reference is registered as a field, so it can be assigned by name; while it is
  // unset, onEnable skips the report and still fills the labels.
  registry.add<PlayerStatus>("PlayerStatus")
      .field("DinoName", &PlayerStatus::DinoName)
      .field("CurrentUnlockState", &PlayerStatus::CurrentUnlockState)
      .field("WalkSpeed", &PlayerStatus::WalkSpeed)
      .field("RunningSpeed", &PlayerStatus::RunningSpeed)
      .field("JumpForce", &PlayerStatus::JumpForce)
      .field("Health", &PlayerStatus::Health)
      .field("WalkSpeedNum", &PlayerStatus::WalkSpeedNum)
      .field("RunningSpeedNum", &PlayerStatus::RunningSpeedNum)
      .field("JumpForceNum", &PlayerStatus::JumpForceNum)
      .field("HealthNum", &PlayerStatus::HealthNum)
      .field("WalkSpeedSlider", &PlayerStatus::WalkSpeedSlider)
      .field("RunningSlider", &PlayerStatus::RunningSlider)
      .field("JumpSlider", &PlayerStatus::JumpSlider)
      .field("HealthSlider", &PlayerStatus::HealthSlider)
      .field("MaxWalkspeedSliderValue", &PlayerStatus::MaxWalkspeedSliderValue)
      .field("MaxRunningSliderValue", &PlayerStatus::MaxRunningSliderValue)
      .field("MaxJumpSliderValue", &PlayerStatus::MaxJumpSliderValue)
      .field("MaxHealthSliderValue", &PlayerStatus::MaxHealthSliderValue)
      .field("AdsToWatch", &PlayerStatus::AdsToWatch)
      .field("UnlockAtLevel", &PlayerStatus::UnlockAtLevel)
      .field("PlayerSelManager", &PlayerStatus::PlayerSelManager)
      .field("NameSprite", &PlayerStatus::NameSprite);
}
