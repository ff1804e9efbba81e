/*
 * Steps through the creature models and decides what the panel offers for the one shown. Browsing
 * ends in UpdatePlayer, which switches at most one model on; that model's PlayerStatus card then
 * calls one of the UnlockWith...Fun methods, which redraws the buttons from the saved ownership.
 * SelectedPlayerNum must be set before the model goes on, because the redraw reads it; the static
 * selectedPlayer is the chosen creature, not the one being browsed. Ownership and advert counts
 * live in the key-value store and coins in CurrencyManager, and an unlock is stored first and
 * redrawn afterwards.
 */
#include "menu/PlayerSelManager.h"

#include <algorithm>

#include "menu/AudioManager.h"
#include "menu/CurrencyManager.h"
#include "menu/DecimalText.h"
#include "menu/PlayerStatus.h"
#include "platform/analytics/AnalyticsSdk.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"
#include "platform/save/KeyValueStore.h"

namespace {
// Both prefixes are part of the saved data: creature 3 is stored under "Cars3" and "AdsToWatch3".
// Changing a prefix, or reordering _Player, would detach existing saves from their creatures.
constexpr const char* kOwnedPrefix = "Cars";          // "Cars" + index: 1 when owned
constexpr const char* kAdsWatchedPrefix = "AdsToWatch";  // "AdsToWatch" + index: adverts watched

std::string key(const char* prefix, int index) { return prefix + std::to_string(index); }

}  // namespace

platform::KeyValueStore& PlayerSelManager::store() const { return platform::KeyValueStore::of(world()); }

// Only the unlocks are analytics events; the panel's redraw notes ("PlayerStatsUpdated",
// "UnlockingWith...") are plain log lines, so the recorded events are the player's actions alone.
void PlayerSelManager::logEvent(const std::string& name) {
  // Without an analytics service in the world the event is dropped and the unlock goes on as
  // usual.
  if (auto* analytics = world().service<platform::analytics::AnalyticsSdk>()) analytics->logEvent(name);
}

void PlayerSelManager::playClick() {
  if (AudioManager::instance) AudioManager::instance->PlaySound("ButtonClick");
}

// A key that was never written reads as 0, so a creature is locked until some unlock stores 1.
bool PlayerSelManager::owned(int index) const { return store().getInt(key(kOwnedPrefix, index), 0) != 0; }

// An index outside PlayerPrice gives 0 instead of reading past the end, since the list may be
// shorter than _Player.
int PlayerSelManager::price(int index) const {
  return index >= 0 && index < static_cast<int>(PlayerPrice.size()) ? PlayerPrice[static_cast<size_t>(index)] : 0;
}

std::string PlayerSelManager::dinoName(int index) const {
  if (index >= 0 && index < static_cast<int>(_Player.size()) && _Player[static_cast<size_t>(index)]) {
    if (const auto* card = _Player[static_cast<size_t>(index)]->getComponent<PlayerStatus>()) return card->DinoName;
  }
  return PlayerStatus::kDefaultName;
}

void PlayerSelManager::awake() {
  // The two requirements are static and outlive the panel, so values from an earlier visit are
  // cleared here. This has to come before TurnOnSelectedPlyer, whose newly shown card may write
  // them again.
  AdsToWatchNum = 0;
  UnlockAtLevelNum = 0;
  auto& saved = store();
  selectedPlayer = saved.getInt("SelectedPlayer", 0);
  if (saved.getInt("FirstTime", 0) == 0) {
    // One commit: a kill between the two would leave the first visit done and creature 0 locked.
    platform::KeyValueStore::Transaction together(saved);
    saved.setInt("FirstTime", 1);
    // SelectedPlayerNum still holds its scene value here, as TurnOnSelectedPlyer overwrites it
    // only later. The grant also has to precede that call, so that the card of creature 0 finds it
    // owned.
    if (SelectedPlayerNum == 0) saved.setInt(key(kOwnedPrefix, 0), 1);
    together.commit();
  }
  TurnOnSelectedPlyer();
}

void PlayerSelManager::start() { setActive(PlayerLockedImage, false); }

// May step one past the end; UpdatePlayer brings it back. With 3 models, stepping on from 2 gives
// 3, which is clamped to 2.
void PlayerSelManager::nextPlayer() {
  SelectedPlayerNum += 1;
  UpdatePlayer();
}

void PlayerSelManager::PreviousPlayer() {
  if (SelectedPlayerNum != 0) SelectedPlayerNum -= 1;
  UpdatePlayer();
}

// Drops whatever was being browsed and goes back to the chosen creature. A saved index beyond the
// list is clamped in UpdatePlayer.
void PlayerSelManager::TurnOnSelectedPlyer() {
  for (const auto& model : _Player) setActive(model, false);
  SelectedPlayerNum = selectedPlayer;
  UpdatePlayer();
}

void PlayerSelManager::UpdatePlayer() {
  const int count = static_cast<int>(_Player.size());
  // With no models the upper bound below would be -1, and std::clamp requires the lower bound not
  // to exceed the upper one.
  if (count == 0) return;
  SelectedPlayerNum = std::clamp(SelectedPlayerNum, 0, count - 1);
  const platform::Ref<platform::GameObject>& shown = _Player[static_cast<size_t>(SelectedPlayerNum)];
  // The model is moved to the display spot while the switching is still to come, so a newly shown
  // one appears in place.
  if (shown && LionPos) {
    shown->transform().setPosition(LionPos->transform().position());
    shown->transform().setRotation(LionPos->transform().rotation());
  }
  // The shown model goes off as well, so that switching it on again runs its card's onEnable even
  // when the index did not change. That call is what redraws the unlock state.
  for (const auto& model : _Player) setActive(model, false);
  setActive(shown, true);
  if (PreviousButton) PreviousButton->interactable = SelectedPlayerNum > 0;
  if (NextButton) NextButton->interactable = SelectedPlayerNum < count - 1;
}

// This state, showForSale and the locked branch of PlayerUnlockingWithLevels set the same six
// objects, so any of them can follow another without leftovers. An object added to one has to be
// set in the other two.
void PlayerSelManager::showOwned() {
  setActive(SelectButton, true);
  setActive(BuyButton, false);
  setActive(UnlockWithAdBtn, false);
  setActive(PlayerLockedImage, false);
  setActive(UnlockWithLevelMsg, false);
  setActive(PlayerOwnedImg, true);
}

void PlayerSelManager::showForSale(int index) {
  setActive(SelectButton, false);
  setActive(UnlockWithLevelMsg, false);
  setActive(BuyButton, true);
  setActive(UnlockWithAdBtn, true);
  setActive(PlayerLockedImage, true);
  setActive(PlayerOwnedImg, false);
  if (PriceText) PriceText->text = std::to_string(price(index));
}

void PlayerSelManager::PlayerUnlockingWithCoins() {
  platform::log::line("PlayerStatsUpdated");
  const int i = SelectedPlayerNum;
  if (owned(i)) {
    showOwned();
  } else {
    showForSale(i);
  }
}

// Draws the same state as the coin way and adds the advert progress, which is skipped for an owned
// creature.
void PlayerSelManager::PlayerUnlockingUiWithAd() {
  platform::log::line("PlayerStatsUpdated");
  const int i = SelectedPlayerNum;
  if (owned(i)) {
    showOwned();
    return;
  }
  showForSale(i);
  // The counts are turned into floats so that the division keeps its fraction: 1 advert watched of
  // 2 needed fills the bar to 0.5, where integers would give 0.
  const auto watched = static_cast<float>(store().getInt(key(kAdsWatchedPrefix, i), 0));
  const auto needed = static_cast<float>(AdsToWatchNum);
  if (AdsWatchedTxt) AdsWatchedTxt->text = decimalText(watched);
  if (TotalAdsToWatchTxt) TotalAdsToWatchTxt->text = decimalText(needed);
  // No advert-way card shown since the panel was made: nothing is needed, and nothing filled.
  const float fraction = needed > 0 ? watched / needed : 0.0f;
  if (AdsProgressBar) AdsProgressBar->fillAmount = fraction;
  platform::log::line(decimalText(fraction));
}

// Besides drawing, this can grant ownership. With a card level of 5, a saved "lvlunlock" of 4
// shows the message, while 5 stores the creature as owned. A requirement of 0 counts as not set
// and grants nothing, although 0 >= 0 would hold.
void PlayerSelManager::PlayerUnlockingWithLevels() {
  platform::log::line("PlayerStatsUpdated");
  const int i = SelectedPlayerNum;
  // Reaching the level keeps the panel's promise: a creature of the level way is owned from
  // the moment its level is open ("lvlunlock" at least the card's level).
  if (!owned(i) && UnlockAtLevelNum > 0 && store().getInt("lvlunlock", 0) >= UnlockAtLevelNum) {
    store().setInt(key(kOwnedPrefix, i), 1);
  }
  // Ownership is read again because the step above may just have stored it.
  if (owned(i)) {
    showOwned();
    return;
  }
  setActive(SelectButton, false);
  setActive(BuyButton, false);
  setActive(UnlockWithAdBtn, false);
  setActive(UnlockWithLevelMsg, true);
  if (UnlockLevelNumTxt) UnlockLevelNumTxt->text = std::to_string(UnlockAtLevelNum);
  setActive(PlayerLockedImage, true);
  setActive(PlayerOwnedImg, false);
}

void PlayerSelManager::Buy() {
  const int p = price(SelectedPlayerNum);
  // Without a wallet the balance counts as 0, so any price above 0 ends in the warning.
  const int coins = CurrencyManager::instance ? CurrencyManager::instance->GetCoins() : 0;
  if (coins < p) {
    buywarning();
    return;
  }
  if (PrizeToUnlockTxt) PrizeToUnlockTxt->text = std::to_string(p) + " Coins";
  OpenConformPanel();
}

void PlayerSelManager::OpenConformPanel() {
  playClick();
  setActive(ConformPanel, true);
}

// Price and creature are taken afresh from SelectedPlayerNum, not carried over from Buy, so the
// sale applies to the creature shown at the moment of confirming.
void PlayerSelManager::BuyConform() {
  playClick();
  const int i = SelectedPlayerNum;
  const int p = price(i);
  // The balance may have fallen since Buy (or there is no wallet): then nothing is sold, and
  // the player sees why, instead of getting the creature for free.
  if (!CurrencyManager::instance || CurrencyManager::instance->GetCoins() < p) {
    setActive(ConformPanel, false);
    buywarning();
    return;
  }
  {
    // The price and the unlock it buys are one commit: a kill between them costs nothing.
    platform::KeyValueStore::Transaction together(store());
    CurrencyManager::instance->SubtractCoins(p);
    store().setInt(key(kOwnedPrefix, i), 1);
    together.commit();
  }
  SelectedDinoName = dinoName(i);
  // The name and the index are joined without a separator: "Dinosaur" at index 2 logs
  // "DinoUnlockedDinosaur2".
  logEvent("DinoUnlocked" + SelectedDinoName + std::to_string(i));
  // The redraws come after the commit, so owned() now reads 1 and both end in showOwned.
  PlayerUnlockingWithCoins();
  PlayerUnlockingUiWithAd();
  setActive(ConformPanel, false);
}

void PlayerSelManager::buywarning() { setActive(buyWarning, true); }

void PlayerSelManager::UnlockWithAd() {
  const int i = SelectedPlayerNum;
  auto& saved = store();
  // The advert counted and the unlock it completes are one commit, then written to the disk.
  platform::KeyValueStore::Transaction together(saved);
  // The advert just watched is included. With 2 needed, the first call stores 1 and leaves the
  // creature locked; the second stores 2 and unlocks it.
  const int watched = saved.getInt(key(kAdsWatchedPrefix, i), 0) + 1;
  saved.setInt(key(kAdsWatchedPrefix, i), watched);
  const bool unlocked = watched >= AdsToWatchNum;
  if (unlocked) saved.setInt(key(kOwnedPrefix, i), 1);
  together.commit();
  saved.save();
  if (unlocked) {
    SelectedDinoName = dinoName(i);
    logEvent("DinoUnlockedWithAd" + SelectedDinoName + std::to_string(i));
    setActive(UnlockWithAdBtn, false);
  }
  // Runs whether or not the creature was unlocked, as the count and the bar have to move after a
  // partial step too.
  PlayerUnlockingUiWithAd();
}

void PlayerSelManager::UnlockWithAdFun() {
  // The card has put its requirement into AdsToWatchNum before calling, and this redraw reads it.
  PlayerUnlockingUiWithAd();
  platform::log::line("UnlockingWithAd");
}

void PlayerSelManager::UnlockWithCoinsFun() {
  PlayerUnlockingWithCoins();
  platform::log::line("UnlockingWithCoins");
}

void PlayerSelManager::UnlockWithLevelsFun() {
  PlayerUnlockingWithLevels();
  platform::log::line("UnlockingWithLevels");
}

// Goes back to the chosen creature without switching any model, so no card reports. If that
// creature is locked, only the price text is renewed and the buttons keep their state.
void PlayerSelManager::CheckPlayerStatus() {
  SelectedPlayerNum = selectedPlayer;
  if (owned(SelectedPlayerNum)) {
    showOwned();
  } else if (PriceText) {
    PriceText->text = std::to_string(price(SelectedPlayerNum));
  }
}

// The strings are the names known to the registry, so renaming a C++ member leaves them as they
// are, and changing a string affects whatever refers to it by name.
void PlayerSelManager::Register(platform::TypeRegistry& registry) {
  registry.add<PlayerSelManager>("PlayerSelManager")
      .field("_Player", &PlayerSelManager::_Player)
      .field("SelectedPlayerNum", &PlayerSelManager::SelectedPlayerNum)
      .field("PlayerLockedImage", &PlayerSelManager::PlayerLockedImage)
      .field("PlayerOwnedImg", &PlayerSelManager::PlayerOwnedImg)
      .field("SelectButton", &PlayerSelManager::SelectButton)
      .field("BuyButton", &PlayerSelManager::BuyButton)
      .field("NextButton", &PlayerSelManager::NextButton)
      .field("PreviousButton", &PlayerSelManager::PreviousButton)
      .field("buyWarning", &PlayerSelManager::buyWarning)
      .field("PriceText", &PlayerSelManager::PriceText)
      .field("PlayerPrice", &PlayerSelManager::PlayerPrice)
      .field("UnlockWithAdBtn", &PlayerSelManager::UnlockWithAdBtn)
      .field("AdsWatchedTxt", &PlayerSelManager::AdsWatchedTxt)
      .field("TotalAdsToWatchTxt", &PlayerSelManager::TotalAdsToWatchTxt)
      .field("AdsProgressBar", &PlayerSelManager::AdsProgressBar)
      .field("UnlockWithLevelMsg", &PlayerSelManager::UnlockWithLevelMsg)
      .field("UnlockLevelNumTxt", &PlayerSelManager::UnlockLevelNumTxt)
      .field("LionPos", &PlayerSelManager::LionPos)
      .field("ConformPanel", &PlayerSelManager::ConformPanel)
      .field("PrizeToUnlockTxt", &PlayerSelManager::PrizeToUnlockTxt)
      .field("_playerNameImg", &PlayerSelManager::_playerNameImg)
      .op("nextPlayer", &PlayerSelManager::nextPlayer)
      .op("PreviousPlayer", &PlayerSelManager::PreviousPlayer)
      .op("UpdatePlayer", &PlayerSelManager::UpdatePlayer)
      .op("TurnOnSelectedPlyer", &PlayerSelManager::TurnOnSelectedPlyer)
      .op("Buy", &PlayerSelManager::Buy)
      .op("BuyConform", &PlayerSelManager::BuyConform)
      .op("buywarning", &PlayerSelManager::buywarning)
      .op("UnlockWithAd", &PlayerSelManager::UnlockWithAd)
      .op("UnlockWithAdFun", &PlayerSelManager::UnlockWithAdFun)
      .op("UnlockWithCoinsFun", &PlayerSelManager::UnlockWithCoinsFun)
      .op("UnlockWithLevelsFun", &PlayerSelManager::UnlockWithLevelsFun)
      .op("CheckPlayerStatus", &PlayerSelManager::CheckPlayerStatus);
}
