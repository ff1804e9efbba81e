/*
 * Drives the main menu: its handlers switch panels, start() locks what the saved progress has not
 * opened, and two paths lead into the game scene. The player goes from the main panel to player
 * selection and mode selection, then either through level selection to Select() or straight to
 * FreeModeSelection(). The choices are left in the save store ("SelectedPlayer", "ModeToPlay"), in
 * PlayerSelManager::selectedPlayer and in levelNumber. Both paths end in loadGameScene(), and the
 * loading_ flag it raises keeps a second tap from starting another load.
 */
#include "menu/MainMenu.h"

#include "ads/AdsManager.h"
#include "menu/AudioManager.h"
#include "menu/CurrencyManager.h"
#include "menu/PlayerSelManager.h"
#include "menu/SceneLoader.h"
#include "platform/analytics/AnalyticsSdk.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"
#include "platform/save/KeyValueStore.h"
#include "platform/services/StoreLinks.h"

namespace {
constexpr int kGameScene = 2;
constexpr int kFreeModeFromLevel = 5;      // free mode opens once "lvlunlock" reaches this
constexpr double kFreeModeMessage = 5;     // seconds the free-mode lock message stays
constexpr double kRewardDelay = 1;         // seconds before the advert's coins are paid
constexpr int kAdvertReward = 1000;        // coins of a rewarded advert in the menu

}  // namespace

void MainMenu::awake() {
  instance = this;
  if (AdsManager::instance) AdsManager::instance->ShowBanner();
  // Stays null when this object has no PlayerSelManager, which nextButton() allows for.
  PlayerManager = gameObject().getComponent<PlayerSelManager>();
}

void MainMenu::start() {
  if (AudioManager::instance) {
    AudioManager::instance->PlaySound("MainMenu");
    AudioManager::instance->StopSound("GamePlay");
  }
  auto& saved = platform::KeyValueStore::of(world());
  const int unlocked = saved.getInt("lvlunlock", 1);
  // Writing the value back puts the default of 1 into the store when the key was missing.
  saved.setInt("lvlunlock", unlocked);
  for (size_t j = 0; j < levelButtons.size(); ++j) {
    // Button j stands for level j + 1. With 3 levels unlocked, j = 2 gives 3 > 3 and is open,
    // while j = 3 gives 4 > 3 and is locked.
    const bool locked = static_cast<int>(j) + 1 > unlocked;
    // Buttons are only switched off here; an open level's button keeps the state it already had.
    if (locked && levelButtons[j]) levelButtons[j]->interactable = false;
    // LockedImg may be shorter than levelButtons, so its bound is checked separately.
    if (j < LockedImg.size()) setActive(LockedImg[j], locked);
  }
  // At "lvlunlock" 4 the button is off and UnlockFreeMod is shown; at 5 both are the other way
  // round.
  const bool freeMode = unlocked >= kFreeModeFromLevel;
  if (FreeModeButton) FreeModeButton->interactable = freeMode;
  setActive(UnlockFreeMod, !freeMode);
}

// Without an analytics service the event is dropped, so the handlers can call this
// unconditionally.
void MainMenu::logEvent(const std::string& name) {
  if (auto* analytics = world().service<platform::analytics::AnalyticsSdk>()) analytics->logEvent(name);
}

void MainMenu::PlayButton() {
  setActive(MainMenuPanel, false);
  setActive(PlayerSelectionPanel, true);
  logEvent("PlayBtn_clicked");
}

void MainMenu::nextButton() {
  if (AdsManager::instance) AdsManager::instance->ShowInter();
  setActive(MainCamera, true);
  // The choice goes to both the class-wide field and the store, so the two agree. Without a
  // PlayerSelManager both keep their earlier value, and the panels still move on.
  if (PlayerManager != nullptr) {
    PlayerSelManager::selectedPlayer = PlayerManager->SelectedPlayerNum;
    platform::KeyValueStore::of(world()).setInt("SelectedPlayer", PlayerSelManager::selectedPlayer);
  }
  setActive(PlayerSelectionPanel, false);
  logEvent("OnSelectPlayer_clicked");
  setActive(ModeSelectionPanel, true);
}

void MainMenu::BackButton() {
  if (AdsManager::instance) AdsManager::instance->ShowNonRewardedAd();
  setActive(MainCamera, true);
  setActive(PlayerSelectionPanel, false);
  setActive(MainMenuPanel, true);
}

// Only swaps the panels; the player that nextButton() stored is not undone.
void MainMenu::ModeSelBackButton() {
  setActive(PlayerSelectionPanel, true);
  setActive(ModeSelectionPanel, false);
}

void MainMenu::CareerModeSel() {
  setActive(LevelSelectionPanel, true);
  setActive(ModeSelectionPanel, false);
  logEvent("OnCareerMode_clicked");
}

void MainMenu::Select(int _levelNumber) {
  // Tested before the adverts, so a tap during a load neither closes the banner nor calls
  // ShowInter() again.
  if (loading_) return;
  if (AdsManager::instance) {
    AdsManager::instance->CloseBanner();
    AdsManager::instance->ShowInter();
  }
  startRoutine(LoadAsynchronously(_levelNumber));
}

void MainMenu::FreeModeSelection() {
  if (loading_) return;
  logEvent("FreeMode_clicked");
  if (AdsManager::instance) {
    AdsManager::instance->CloseBanner();
    AdsManager::instance->ShowInter();
  }
  startRoutine(LoadFreeMode());
}

// This is a plain function that returns another's routine, not a coroutine: the mode, the level
// and loading_ are all set during the call, before startRoutine() gets the routine. Adding a
// co_await here would change that. Mode 0 is the one TimeManager treats as a career level.
platform::Routine MainMenu::LoadAsynchronously(int level) {
  platform::KeyValueStore::of(world()).setInt("ModeToPlay", 0);
  levelNumber = level;
  return loadGameScene();
}

// Mode 1 makes TimeManager show the free-mode result when time runs out. levelNumber keeps
// whatever it held, as no level is chosen on this path.
platform::Routine MainMenu::LoadFreeMode() {
  platform::KeyValueStore::of(world()).setInt("ModeToPlay", 1);
  return loadGameScene();
}

platform::Routine MainMenu::loadGameScene() {
  // Raised before the loader is called, so the checks in Select() and FreeModeSelection() hold
  // from here until the callback lowers it.
  loading_ = true;
  return SceneLoader::load(world(), kGameScene, {LoadingScreen, LoadingBarFillingImage, LoadingScreenPercentText},
                           [self = platform::Ref<MainMenu>(this)] {
                             // The callback holds a Ref and tests it instead of capturing `this`,
                             // because the menu may have been destroyed by the time it runs.
                             if (self) self->loading_ = false;
                           });
}

void MainMenu::OpenAvatarPanel() {
  setActive(AvatarPanel, true);
  logEvent("AvatarPanelBtn_clicked");
}

void MainMenu::ButtonClickSound() {
  if (AudioManager::instance) AudioManager::instance->PlaySound("ButtonClick");
}

// The tap is logged even when there is no StoreLinks service to open the page.
void MainMenu::MoreGamesLink() {
  logEvent("MoreGames_clicked");
  if (auto* links = world().service<platform::StoreLinks>()) links->openDeveloperPage();
}

void MainMenu::RateUSLink() {
  logEvent("RateUs_clicked");
  if (auto* links = world().service<platform::StoreLinks>()) links->openGamePage();
}

void MainMenu::adlink() {
  logEvent("VelqarAd_clicked");
  if (auto* links = world().service<platform::StoreLinks>()) links->openOtherGamePage();
}

void MainMenu::PrivacyPolicyLink() {
  if (auto* links = world().service<platform::StoreLinks>()) links->openPrivacyPage();
}

void MainMenu::UnlockFreeM() { startRoutine(UnlockFM()); }

platform::Routine MainMenu::UnlockFM() {
  setActive(UnlockFreeMImage, true);
  // The wait suspends only this routine, so the menu keeps running during the 5 seconds the
  // message is up.
  co_await platform::waitForSeconds(kFreeModeMessage);
  setActive(UnlockFreeMImage, false);
}

void MainMenu::FreeVedioReward() { startRoutine(FreeVRewardCo()); }

platform::Routine MainMenu::FreeVRewardCo() {
  co_await platform::waitForSeconds(kRewardDelay);
  // The wallet is looked up after the wait, so the one alive at that moment is paid; with none,
  // nothing is added. Going through AddCoins() also raises the change event, which refreshes an
  // enabled CurrencyUi label.
  if (CurrencyManager::instance) CurrencyManager::instance->AddCoins(kAdvertReward);
}

void MainMenu::Register(platform::TypeRegistry& registry) {
  // The strings are the registered names, separate from the C++ ones: when a member is renamed,
  // its string has to stay for data that refers to it.
  registry.add<MainMenu>("MainMenu")
      .field("MainMenuPanel", &MainMenu::MainMenuPanel)
      .field("AvatarPanel", &MainMenu::AvatarPanel)
      .field("PlayerSelectionPanel", &MainMenu::PlayerSelectionPanel)
      .field("ModeSelectionPanel", &MainMenu::ModeSelectionPanel)
      .field("LevelSelectionPanel", &MainMenu::LevelSelectionPanel)
      .field("LoadingScreen", &MainMenu::LoadingScreen)
      .field("LoadingBarFillingImage", &MainMenu::LoadingBarFillingImage)
      .field("LoadingScreenPercentText", &MainMenu::LoadingScreenPercentText)
      .field("levelButtons", &MainMenu::levelButtons)
      .field("LockedImg", &MainMenu::LockedImg)
      .field("MainCamera", &MainMenu::MainCamera)
      .field("FreeModeButton", &MainMenu::FreeModeButton)
      .field("UnlockFreeMod", &MainMenu::UnlockFreeMod)
      .field("UnlockFreeMImage", &MainMenu::UnlockFreeMImage)
      .op("PlayButton", &MainMenu::PlayButton)
      .op("nextButton", &MainMenu::nextButton)
      .op("BackButton", &MainMenu::BackButton)
      .op("ModeSelBackButton", &MainMenu::ModeSelBackButton)
      .op("CareerModeSel", &MainMenu::CareerModeSel)
      .op("Select", &MainMenu::Select)
      .op("FreeModeSelection", &MainMenu::FreeModeSelection)
      .op("OpenAvatarPanel", &MainMenu::OpenAvatarPanel)
      .op("ButtonClickSound", &MainMenu::ButtonClickSound)
      .op("MoreGamesLink", &MainMenu::MoreGamesLink)
      .op("RateUSLink", &MainMenu::RateUSLink)
      .op("adlink", &MainMenu::adlink)
      .op("PrivacyPolicyLink", &MainMenu::PrivacyPolicyLink)
      .op("UnlockFreeM", &MainMenu::UnlockFreeM)
      .op("FreeVedioReward", &MainMenu::FreeVedioReward);
}
