#pragma once
// The guided tutorial of career level 1. It leads the player through the controls one at a
// time: the objective, the joystick (with a pointing hand) to a walking checkpoint, claw and
// fire on a practice goat, eating it, the jump, the take-off, a flying checkpoint, the landing
// and the walk home. Each step shows one panel, intro picture or highlight ring and hides or
// refuses everything else. The creature's contact script calls the checkpoint operations by the
// tags of the volumes it enters; the on-screen buttons call the rest beside their ordinary
// control handlers.
//
// Its progress is what is shown, `Pressed` and `Flyied`; nothing is saved until the end, where
// "lvlunlock" is raised to 2 when level 1 was the highest unlocked. The shared
// GameManager.IsCompleted flag makes the home trigger finish the tutorial once.
//
// The buttons are shared with the other levels, where this object stays switched off: every
// handler does nothing unless the tutorial is live.

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"

namespace platform {
class TypeRegistry;
class Text;
class Button;
}  // namespace platform

class GameTutorial : public platform::Behaviour {
 public:
  platform::Ref<platform::GameObject> TutorialSpawnPoint;  // where the creature starts level 1
  std::string ObjectiveTextString;                         // the first objective
  platform::Ref<platform::GameObject> ObjectivePanel;
  platform::Ref<platform::Text> ObjectiveText;
  platform::Ref<platform::GameObject> Joystick;
  platform::Ref<platform::GameObject> LookArea;  // the swipe that turns the view, shown with the joystick
  platform::Ref<platform::GameObject> JoystickIntroImage;
  platform::Ref<platform::GameObject> JoyStickHandImage;     // the pointing hand over the joystick
  platform::Ref<platform::GameObject> TutorialAttckButtons;  // the group holding the action buttons
  platform::Ref<platform::GameObject> AttackButtonIntroImage;
  platform::Ref<platform::GameObject> ClawAttackButton;
  platform::Ref<platform::GameObject> JumpButton;
  platform::Ref<platform::GameObject> FlyButton;
  platform::Ref<platform::GameObject> FireButton;
  platform::Ref<platform::GameObject> ClawButonCircleImage;  // highlight rings round the buttons
  platform::Ref<platform::GameObject> JumpButtonCircleImage;
  platform::Ref<platform::GameObject> FireButtonCircle;
  platform::Ref<platform::GameObject> FlyButtonCircle;
  platform::Ref<platform::GameObject> ObjectivePanelNextButton;
  platform::Ref<platform::GameObject> EatButton;
  platform::Ref<platform::GameObject> DrinkButton;
  platform::Ref<platform::GameObject> Trigger1st;  // walking checkpoints
  platform::Ref<platform::GameObject> Trigger2nd;
  platform::Ref<platform::GameObject> Trigger3rd;
  platform::Ref<platform::GameObject> FlyTrigger1;  // flying checkpoints
  platform::Ref<platform::GameObject> FlyTrigger2;
  platform::Ref<platform::GameObject> FlyTrigger3;
  platform::Ref<platform::GameObject> GoToCheckPoint;  // the go-to-checkpoint hint
  platform::Ref<platform::GameObject> Goat;            // the practice prey
  platform::Ref<platform::GameObject> HomeTrigger;
  static inline platform::Ref<GameTutorial> Instance;  // the tutorial of the level in play
  platform::Ref<platform::GameObject> TutorialCompletePanel;
  platform::Ref<platform::GameObject> WinParticals;
  int Pressed = 0;      // claw presses counted; 4 once the fire button has been introduced
  bool Flyied = false;  // the fly button has been pressed once (the creature took off)

  void start() override;
  void update() override;

  // Buttons.
  void ObjectivePanelOkButton();
  void JoystickIntroOkButton();
  void NextButtonFunctionOnObjectivePanel();
  void AttakIntroImageOkButton();
  void OnClawAttackButtonPress();
  void EatButtonFun();
  void OnJumpButtonPress();
  void ONFlyButtonClick();
  // The goat's death.
  void OnGoatDeth();
  // Checkpoints, by the tag of the volume entered.
  void TurnOnSecondTrigger();
  void TurnOnThirdTrigger();
  void ON3rdTriggerEnter();
  void FlyTrigger1st();
  void FlyTrigger2nd();
  void FlyTrigger3rd();
  void ONTutorialCompleteTrigger();
  // Steps of their own.
  void FireButtonActive();
  void JumpButtonActive();

  static void Register(platform::TypeRegistry& registry);

 private:
  [[nodiscard]] bool live() const { return isActiveAndEnabled(); }
  platform::Routine ShowHand();
  platform::Routine EatingRoutine();
  platform::Routine FlyButtonAfterJump();
  platform::Routine FinishRoutine();
  void hideRings();
  // Lets the object's button take presses, or refuses them until the tutorial allows them again.
  void allowInput(const platform::Ref<platform::GameObject>& object, bool allow);
  void logEvent(const std::string& name);

  std::vector<platform::Ref<platform::Button>> refused_;  // buttons the tutorial holds refused
  bool eatOffered_ = false;                               // from the goat's death to the eat press
};
