#pragma once
// The menu's prize-wheel panel around the wheel: one free spin each time TimeToOpen milliseconds
// have passed since the last free spin (and one on the very first run), the countdown on two
// labels, a paid spin and a spin for watching a rewarded advert while no free spin is waiting.
// The moment of the last free spin ("lastFreeSpinUsed", local ticks as a decimal string) and the
// waiting flag ("hasFreeSpin") are saved, so the timer runs across restarts; an advert reward
// grants an extra free spin by setting the flag. The state is worked out on each physics step
// from those two values and the clock service. Using a free spin and the prize it draws are one
// commit of the save store; a free spin pressed while the wheel still turns is kept, not spent
// on a spin the wheel would refuse. At start-up a prize a killed spin still owes is paid on the
// opened panel (SpinWheel::PayOwedPrize).

#include <cstdint>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace platform {
class Text;
class TypeRegistry;
}  // namespace platform
class LabelPulse;
class SpinWheel;

class SpinManager : public platform::Behaviour {
 public:
  static constexpr const char* kLastFreeSpinKey = "lastFreeSpinUsed";
  static constexpr const char* kHasFreeSpinKey = "hasFreeSpin";
  static constexpr const char* kSpinNow = "SPIN NOW !";

  platform::Ref<platform::GameObject> FreeSpinBtn;  // shown only while a free spin waits
  platform::Ref<platform::GameObject> AdSpinBtn;    // a spin for a rewarded advert
  platform::Ref<platform::GameObject> SpinBtn;      // the paid spin
  platform::Ref<platform::Text> timeText;           // countdown inside the wheel panel
  platform::Ref<platform::Text> MainTimeTxt;        // countdown on the menu's wheel button
  platform::Ref<LabelPulse> TimeAnimator;           // beats while a free spin waits
  std::uint64_t lastFreeSpinUsed = 0;               // local ticks (100 ns from 0001-01-01)
  float TimeToOpen = 3;                             // the free-spin interval, milliseconds
  platform::Ref<platform::GameObject> _spinPanel;   // the wheel panel
  platform::Ref<SpinWheel> _spinWheel;
  bool isSpinPanelOpened = false;

  void start() override;
  void fixedUpdate() override;

  [[nodiscard]] bool HasFreeSpin();
  void UpdateText();
  void UseFreeSpin();
  void UsePaidSpin();
  void OpenSpinPanel();
  void CloseSpinPanel();

  // Seconds until the next free spin (negative once it is due), from the clock service.
  [[nodiscard]] float remainingSeconds() const;
  // "1h 02m 05s" for 3725 seconds.
  [[nodiscard]] static std::string countdownText(int seconds);

  static void Register(platform::TypeRegistry& registry);

 private:
  [[nodiscard]] std::uint64_t nowTicks() const;
  void showFreeSpinWaiting();
};
