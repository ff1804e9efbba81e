#pragma once
// The stats card on each creature model of the selection panel: the creature's name, its four
// shown statistics and how it is unlocked. Each time its model is switched on it tells the
// panel its unlocking way and requirement, fills the panel's statistics labels and bars, shows
// its name picture, and roars 1.9 s later; switched off, it stops the roar.

#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "platform/ui/Widgets.h"

namespace platform {
class TypeRegistry;
}

class PlayerSelManager;

class PlayerStatus : public platform::Behaviour {
 public:
  enum class UnlockStates : int { UnlockWithAd = 0, UnlockByCoins = 1, UnlockByLevles = 2 };

  static constexpr const char* kDefaultName = "Dinosaur";  // a card's name until the scene sets one

  std::string DinoName = kDefaultName;
  UnlockStates CurrentUnlockState = UnlockStates::UnlockWithAd;
  platform::Ref<platform::Text> WalkSpeed;
  platform::Ref<platform::Text> RunningSpeed;
  platform::Ref<platform::Text> JumpForce;
  platform::Ref<platform::Text> Health;
  float WalkSpeedNum = 0;
  float RunningSpeedNum = 0;
  float JumpForceNum = 0;
  float HealthNum = 0;
  platform::Ref<platform::Slider> WalkSpeedSlider;
  platform::Ref<platform::Slider> RunningSlider;
  platform::Ref<platform::Slider> JumpSlider;
  platform::Ref<platform::Slider> HealthSlider;
  float MaxWalkspeedSliderValue = 0;  // the value put into each bar
  float MaxRunningSliderValue = 0;
  float MaxJumpSliderValue = 0;
  float MaxHealthSliderValue = 0;
  int AdsToWatch = 2;     // rewarded adverts needed, for UnlockWithAd
  int UnlockAtLevel = 0;  // career level that unlocks, for UnlockByLevles
  platform::Ref<::PlayerSelManager> PlayerSelManager;  // the panel this card reports to
  std::string NameSprite;  // picture name of the creature's name

  void onEnable() override;
  void onDisable() override;

  static void Register(platform::TypeRegistry& registry);

 private:
  platform::Routine Roar();
};

std::span<const std::pair<std::string_view, PlayerStatus::UnlockStates>> enumNames(PlayerStatus::UnlockStates);
