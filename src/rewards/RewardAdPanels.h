#pragma once
// Turns the outcome of a rewarded advert into the game's reward and a short message. The
// rewarded-advert requester on the same object hands over the reward number the pressed button
// asked for once the advert has paid out:
//   0  1000 coins, one second later (menu)   3  one advert towards the creature on show (menu)
//   1  the last end-of-level reward × 2      4  a free spin of the prize wheel ("hasFreeSpin")
//   2  the last end-of-level reward × 3      other numbers grant nothing
// Each outcome (reward, skipped advert, no advert) shows its message panel for 2 seconds; the
// runs are independent, so two outcomes of one kind share the panel and the first hides it.

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"

namespace platform {
class TypeRegistry;
}
class PlayerSelManager;

class RewardAdPanels : public platform::Behaviour {
 public:
  platform::Ref<platform::GameObject> Reward;   // the reward-received message
  platform::Ref<platform::GameObject> Skipped;  // the advert-skipped message
  platform::Ref<platform::GameObject> Failed;   // the no-advert message
  platform::Ref<PlayerSelManager> _playerSelManager;  // the creature selection (reward 3), in the menu

  void CheckAndGiveReward(int RewardNum);
  void SkippedAd();
  void NoAdAvailable();
  void UnlockWithAd();
  void _1FreeSpin();

  static void Register(platform::TypeRegistry& registry);

 private:
  platform::Routine ShowFor(platform::Ref<platform::GameObject> panel);
};
