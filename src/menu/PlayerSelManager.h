#pragma once
// The creature selection panel: one creature model at a time on the display spot, stepped
// through with next and previous; whether the shown creature is owned; and its unlocking by
// coins (with a warning when they are short and a confirmation panel), by rewarded adverts, or
// by reaching a career level. The chosen creature is published in selectedPlayer, read by the
// game scene, and kept under "SelectedPlayer" across runs.
//
// Each model carries a stats card (PlayerStatus) that, when its model is switched on, reports
// its unlocking way through UnlockWithAdFun, UnlockWithCoinsFun or UnlockWithLevelsFun.

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/ui/Widgets.h"

namespace platform {
class KeyValueStore;
class TypeRegistry;
}  // namespace platform

class PlayerSelManager : public platform::Behaviour {
 public:
  std::vector<platform::Ref<platform::GameObject>> _Player;  // the models; position = creature index
  int SelectedPlayerNum = 0;                            // the creature shown
  platform::Ref<platform::GameObject> PlayerLockedImage;  // shown while the shown creature is not owned
  platform::Ref<platform::GameObject> PlayerOwnedImg;
  platform::Ref<platform::GameObject> SelectButton;     // confirms the shown creature (MainMenu.nextButton)
  platform::Ref<platform::GameObject> BuyButton;
  platform::Ref<platform::Button> NextButton;
  platform::Ref<platform::Button> PreviousButton;
  platform::Ref<platform::GameObject> buyWarning;       // the coins are not enough
  platform::Ref<platform::Text> PriceText;
  std::vector<int> PlayerPrice;                         // coins per creature index
  platform::Ref<platform::GameObject> UnlockWithAdBtn;
  platform::Ref<platform::Text> AdsWatchedTxt;
  platform::Ref<platform::Text> TotalAdsToWatchTxt;
  platform::Ref<platform::Image> AdsProgressBar;        // fill: watched / needed
  platform::Ref<platform::GameObject> UnlockWithLevelMsg;
  platform::Ref<platform::Text> UnlockLevelNumTxt;
  platform::Ref<platform::GameObject> LionPos;          // the display spot
  platform::Ref<platform::GameObject> ConformPanel;     // the buy confirmation
  platform::Ref<platform::Text> PrizeToUnlockTxt;       // "5000 Coins"
  platform::Ref<platform::Image> _playerNameImg;        // the shown creature's name picture
  std::string SelectedDinoName;                         // name of the creature unlocked last

  static inline int selectedPlayer = 0;    // the chosen creature, read by the game scene
  static inline int AdsToWatchNum = 0;     // adverts needed, as the last advert-way card said
  static inline int UnlockAtLevelNum = 0;  // level needed, as the last level-way card said

  void awake() override;
  void start() override;

  void nextPlayer();
  void PreviousPlayer();
  void UpdatePlayer();
  void TurnOnSelectedPlyer();
  void Buy();
  void BuyConform();
  void buywarning();
  // One rewarded advert watched for the shown creature.
  void UnlockWithAd();
  void UnlockWithAdFun();
  void UnlockWithCoinsFun();
  void UnlockWithLevelsFun();
  void CheckPlayerStatus();

  static void Register(platform::TypeRegistry& registry);

 private:
  void PlayerUnlockingWithCoins();
  void PlayerUnlockingUiWithAd();
  void PlayerUnlockingWithLevels();
  void OpenConformPanel();
  // The owned state: select button and owned picture on; lock, buy, advert and level message off.
  void showOwned();
  // A locked creature that can be bought or earned with adverts.
  void showForSale(int index);
  [[nodiscard]] bool owned(int index) const;
  [[nodiscard]] int price(int index) const;
  // The DinoName of model index's card (the cards' default without one).
  [[nodiscard]] std::string dinoName(int index) const;
  [[nodiscard]] platform::KeyValueStore& store() const;
  void logEvent(const std::string& name);
  void playClick();
};
