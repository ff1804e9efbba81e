#pragma once
// The prize wheel on its turning object: a face of equal slots, one prize each, under a fixed
// pointer at the top. A spin draws the prize first, by weight, then turns the wheel with an eased
// animation so that it comes to rest with the drawn slot under the pointer, pays the prize and
// shows it on the prize panel.
//
// Angles: the object's roll (its z rotation) in degrees, clockwise on screen. Slot i is under the
// pointer when the roll is i × anglePerItem, so the face lays slot i out anticlockwise from the
// top, i × anglePerItem degrees round. A spin of randomTime full turns lasts randomTime × 1.5 s
// and ends at anglePerItem × itemNumber + randomTime × 360 degrees.
//
// A spin's cost and its prize move together, whatever moment the game is killed at: the spin
// takes its cost (the coins of a paid spin; the free spin, written by SpinManager around it) and
// saves the drawn slot as owed ("spinPrizeOwed") in one commit; the prize is paid and the debt
// cleared in one commit when the wheel stops. A prize still owed at the next start (the game
// was killed while the wheel turned) is paid and shown then (PayOwedPrize).

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "rewards/EasingCurve.h"
#include "rewards/RG_Reward.h"

namespace platform {
class Image;
class Text;
class TypeRegistry;
}  // namespace platform

class SpinWheel : public platform::Behaviour {
 public:
  static constexpr int kSpinPrice = 100;          // coins for a paid spin
  static constexpr int kMinTurns = 3, kMaxTurns = 8;  // full turns of a spin, drawn evenly
  static constexpr double kSecondsPerTurn = 1.5;
  static constexpr const char* kOwedPrizeKey = "spinPrizeOwed";  // the slot drawn and not yet paid

  std::vector<RG_Reward> prize;               // the slots in wheel order
  std::vector<EasingCurve> animationCurves;   // one is drawn per spin
  bool spinning = false;                      // a spin is in progress
  float anglePerItem = 0;                     // degrees per slot: 360 / slots, whole-number division
  int randomTime = 0;                         // full turns of the current spin
  int itemNumber = 0;                         // the slot drawn by the current or last spin
  std::vector<platform::Ref<platform::Image>> _rewardSprites;  // slot pictures, in slot order
  std::vector<platform::Ref<platform::Text>> _rewardTexts;     // slot labels, in slot order
  platform::Ref<platform::GameObject> rewardPanel;             // the prize panel
  platform::Ref<platform::Image> rewardPanelsprite;
  platform::Ref<platform::Text> rewardPaneltext;
  std::vector<int> _probabilityList;          // slot indices, each `priority` times

  void start() override;
  // The panel closed (or the scene left) while turning: the spin ends at once and pays what it
  // drew, so a paid spin is never charged for nothing and the wheel never stays "spinning".
  void onDisable() override;

  void Spin(int paid);
  void InitializeWheel();
  void initProbaility();
  [[nodiscard]] int GetRewardNumber();
  platform::Routine SpinTheWheel(float time, float maxAngle);
  void GiveReward();
  // Pays and shows a prize a spin drew but never paid (the game was killed while it turned);
  // false when none is owed.
  bool PayOwedPrize();

  // The wheel object's roll now, in degrees, 0 to 360.
  [[nodiscard]] float currentAngle() const;
  void setAngle(float degrees);

  static void Register(platform::TypeRegistry& registry);

 private:
  // Rests the wheel at the spin's final angle and pays the prize.
  void finishSpin();
  float finalAngle_ = 0;  // maxAngle of the spin in progress, degrees
};
