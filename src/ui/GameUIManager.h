#pragma once
// The in-game interface controller: the on-screen controls, the fly button with its cooldown,
// the ground/flight camera switch, the damage flash, the task messages, pause, the home,
// restart and next buttons with their loading screen, and the labels other scripts pop up
// (kills, health gained, prey eaten, coins picked up), and the three end-of-level sequences
// (career success, career failure, the end of a free-mode run) with their result panels and
// the reward multiplier.
//
// Coins and progress at the end of a level, so that a kill of the game at any moment costs the
// player nothing and pays nothing twice: the success sequence credits the reward and raises
// "lvlunlock" in one commit of the save store (never the level opened unpaid, never the reward
// paid with the level still to be won again); the multiplier credits the extra coins at once
// rather than taking the reward back and paying the multiple two seconds later.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"

namespace platform {
class TypeRegistry;
class Text;
class Image;
class Button;
class Slider;
}  // namespace platform

class GameUIManager : public platform::Behaviour {
 public:
  platform::Ref<platform::GameObject> JoyStick;        // the movement joystick
  platform::Ref<platform::GameObject> AbilityButtons;  // the group of action buttons
  platform::Ref<platform::GameObject> PausePanel;
  platform::Ref<platform::GameObject> FreeModeCompletePanel;
  platform::Ref<platform::GameObject> LevelCompletePanel;
  platform::Ref<platform::GameObject> LevelFailedPanel;
  platform::Ref<platform::Text> LevelCompleteText;
  platform::Ref<platform::Text> TotalRewardText;
  platform::Ref<platform::Text> FreeMTotalReward;
  platform::Ref<platform::Text> LevelFailRewardText;
  platform::Ref<platform::GameObject> StartObjectivePanel;  // level-start objective panel
  platform::Ref<platform::Text> StartObjectiveText;
  platform::Ref<platform::GameObject> FreeModeObjectivePanel;
  int RemainingTimeReward = 0;  // time bonus of the last career win
  int TotalReward = 0;          // coins credited by the last end panel
  int FixedReward = 0;          // base reward
  platform::Ref<platform::GameObject> TaskDetailPanel;  // the short task message panel
  platform::Ref<platform::GameObject> TaskButtons;
  platform::Ref<platform::GameObject> TaskButton1;
  platform::Ref<platform::GameObject> TaskButton2;
  platform::Ref<platform::Text> TaskdetailsText;
  platform::Ref<platform::GameObject> AttackButtons;  // claw, jump and fire
  platform::Ref<platform::Button> FlyButton;          // take off / land
  platform::Ref<platform::Image> FlyFillImg;          // cooldown fill over the fly button
  platform::Ref<platform::GameObject> FlyingSlider;   // the flight-height slider group
  std::vector<platform::Ref<platform::GameObject>> AnimatedCameras;  // showcase camera per creature
  platform::Ref<platform::GameObject> HealthTextContainer;
  platform::Ref<platform::Text> HealthIncreaseText;
  platform::Ref<platform::GameObject> killTextContainer;
  platform::Ref<platform::Text> KillText;
  platform::Ref<platform::GameObject> LoadingScreen;
  platform::Ref<platform::Text> LoadingScreenPercentText;
  platform::Ref<platform::Slider> LoadingBarFillingImage;  // loading bar, 0 to 1
  int SceneToLoad = 0;  // 1 the menu scene, 2 the game scene
  platform::Ref<platform::GameObject> NextLevelButton;
  platform::Ref<platform::GameObject> Cointextcontainer;
  platform::Ref<platform::Text> cointext;
  std::string FlyUp;    // fly-button picture on the ground (take off)
  std::string FlyDown;  // fly-button picture in flight (land)
  int PickedCoins = 0;  // coins picked up in this level, 25 a pickup
  std::vector<platform::Ref<platform::GameObject>> RewardBtns;
  platform::Ref<platform::Text> EatingAnimName;
  platform::Ref<platform::GameObject> EatingTxtContainer;
  platform::Ref<platform::GameObject> BloodyImg;  // full-screen damage overlay

  static inline platform::Ref<GameUIManager> Instance;  // the live controller of this game scene

  void awake() override;
  void start() override;

  void ControlsOFF();
  void ControlsOn();
  void TurnAnimCamOn();
  void ClawAttack();
  void Jump();
  void FireAttack();
  void EatButton();
  void DrinkButton();
  void FlyButtonFun();
  void FlyUpSprite();
  void FlyDownSprite();
  void TurnOnFlyCam();
  void TurnOnGroundCam();
  void AttackButtonsOffOnFly();
  void OnDmgEffect();
  void ButtonSound();
  void OnTask1ButtonClick();
  void OnTask2ButtonClick();
  void BringMateHome();
  void BringCubHome();
  void PauseButton();
  void ResumeButton();
  void HomeButton();
  void RestartButton();
  void NextButton();
  void LoadingLevel();
  void PicUpCoinsAdded();
  // The end-of-level sequences. One level ends once: a second end (a death during the success
  // sequence, the countdown running out in the frame of a death) is ignored.
  void LevelCompleted();
  void LevelFailed();
  void FreeMCompletePanel();
  // Multiplies the reward the last end panel credited (2 or 3, after a rewarded advert).
  void RewardMultiplier(int Multipyer);

  static void Register(platform::TypeRegistry& registry);

 private:
  platform::Routine FlyCooldown();
  platform::Routine DamageFlash();
  // Shows the task panel for a while, with `text` when there is one.
  platform::Routine ShowTaskMessage(std::optional<std::string> text);
  platform::Routine CoinLabel();
  platform::Routine LevelCompletedRoutine();
  platform::Routine LevelFailedRoutine();
  platform::Routine FreeModeRoutine();
  platform::Routine MultiplierRoutine(int multiplier);
  // Starts an end sequence unless the level has already ended; false when it had.
  bool beginEnd();
  // Shows one of the first two multiplier buttons, chosen at random.
  void ShowOneRewardButton();
  void credit(int coins);
  void logEvent(const std::string& name);

  bool levelEnded_ = false;  // an end sequence has started in this scene
};
