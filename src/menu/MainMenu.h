#pragma once
// The menu scene's panel controller: main menu → creature selection → mode selection → level
// selection → loading screen into the game scene. It enforces the level locks ("lvlunlock":
// level n is open when n ≤ the saved value) and the free-mode lock (open from level 5), stores
// the chosen mode ("ModeToPlay") and career level (levelNumber), opens the store links, and
// logs an analytics event per button and asks the ad manager for the banner (when created), an
// interstitial (confirming the creature, choosing a level or free mode, which also close the
// banner) or a video (leaving the creature selection).

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "platform/ui/Widgets.h"

namespace platform {
class TypeRegistry;
}

class PlayerSelManager;

class MainMenu : public platform::Behaviour {
 public:
  platform::Ref<platform::GameObject> MainMenuPanel;         // play, profile, links
  platform::Ref<platform::GameObject> AvatarPanel;           // avatar and name
  platform::Ref<platform::GameObject> PlayerSelectionPanel;  // creature selection
  platform::Ref<platform::GameObject> ModeSelectionPanel;    // career or free mode
  platform::Ref<platform::GameObject> LevelSelectionPanel;   // the career level buttons
  platform::Ref<platform::GameObject> LoadingScreen;         // shown while the game scene loads
  platform::Ref<platform::Slider> LoadingBarFillingImage;    // load progress 0..1
  platform::Ref<platform::Text> LoadingScreenPercentText;    // load progress as a whole percent
  std::vector<platform::Ref<platform::Button>> levelButtons;  // position j: level j + 1
  std::vector<platform::Ref<platform::GameObject>> LockedImg; // lock picture per level button
  platform::Ref<platform::GameObject> MainCamera;            // the menu camera
  platform::Ref<platform::Button> FreeModeButton;
  platform::Ref<platform::GameObject> UnlockFreeMod;         // lock over the free-mode button
  platform::Ref<platform::GameObject> UnlockFreeMImage;      // how free mode is unlocked
  PlayerSelManager* PlayerManager = nullptr;                 // on this object, found at creation

  static inline int levelNumber = 0;  // the career level being played, counted from 1 (0 until chosen)
  static inline platform::Ref<MainMenu> instance;  // the menu of the loaded menu scene

  void awake() override;
  void start() override;

  void PlayButton();
  void nextButton();  // confirms the shown creature
  void BackButton();  // leaves the creature selection
  void ModeSelBackButton();
  void CareerModeSel();
  void Select(int _levelNumber);
  void FreeModeSelection();
  void OpenAvatarPanel();
  void ButtonClickSound();
  void MoreGamesLink();
  void RateUSLink();
  void adlink();
  void PrivacyPolicyLink();
  void UnlockFreeM();
  void FreeVedioReward();

  // The 1000-coin reward of a rewarded advert in the menu (also started by the reward panels).
  platform::Routine FreeVRewardCo();

  static void Register(platform::TypeRegistry& registry);

 private:
  // The career and free-mode loads: the mode (and level) stored, then the game scene behind
  // the loading screen.
  platform::Routine LoadAsynchronously(int level);
  platform::Routine LoadFreeMode();
  platform::Routine UnlockFM();
  platform::Routine loadGameScene();
  void logEvent(const std::string& name);

  bool loading_ = false;  // the game scene is loading: further choices wait for it
};
