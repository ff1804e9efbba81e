/*
 * Leads the player through the tutorial as a chain of steps, each handler hiding what its step
 * showed and showing what the next one needs. The path runs from the objective panel and joystick
 * to a checkpoint, claws, fire, the goat's death, eating, a jump, take-off, a flying checkpoint,
 * landing and home. Buttons, triggers and the goat's death call the handlers, while routines
 * supply the pauses between some steps. Buttons held back are kept in refused_, and update()
 * applies that and the eat offer again each frame, because the shared HUD code changes the same
 * buttons.
 */
#include "level/GameTutorial.h"

#include "level/GameManager.h"
#include "level/TimeManager.h"
#include "menu/AudioManager.h"
#include "menu/MainMenu.h"
#include "platform/analytics/AnalyticsSdk.h"
#include "platform/animation/Animator.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"
#include "platform/render/MiniMapItem.h"
#include "platform/save/KeyValueStore.h"
#include "platform/ui/Widgets.h"
#include "ui/GameUIManager.h"

namespace {
constexpr float kTutorialTime = 1500;   // seconds on the countdown: the tutorial never runs out
constexpr double kHandFor = 1;          // the pointing hand's routine; the hand stays up after it
constexpr double kEatingFor = 4;        // from the eat press to the goat's removal
constexpr double kJumpAfterEating = 1;  // then the jump button appears
constexpr double kFlyAfterJump = 3;     // from the jump press to the fly button
constexpr double kWinSoundAfter = 1;    // finish: particles, then the win sound
constexpr double kPanelAfterSound = 4;  // then the success panel
constexpr int kFireAfterClaws = 3;      // the fire button is introduced on this claw press
constexpr const char* kUnlockKey = "lvlunlock";
constexpr const char* kPraise = "WELL DONE! Now It's Time To Hunt. Find Your Prey ";

// An empty reference is passed over, so a scene that lacks one of the objects still runs the
// remaining steps.
void show(const platform::Ref<platform::GameObject>& object, bool active = true) {
  if (object) object->setActive(active);
}
void hide(const platform::Ref<platform::GameObject>& object) { show(object, false); }

// Takes the object off the minimap (at the end of the frame).
void removeMarker(const platform::Ref<platform::GameObject>& object) {
  // An object without a minimap item is left as it is, so callers need not know which ones carry a
  // marker.
  if (!object) return;
  if (auto* marker = object->getComponent<platform::MiniMapItem>()) marker->Remove();
}

}  // namespace

void GameTutorial::start() {
  logEvent(std::string(platform::analytics::AnalyticsSdk::kEventTutorialBegin));
  Instance = this;  // the game manager reads the spawn point from it once the level has started
  // The opening state: the action buttons the shared HUD shows on every level wait here for
  // their steps, and nothing of a later step is on screen.
  for (const auto* later : {&ClawAttackButton,
                            &JumpButton,
                            &FireButton,
                            &FlyButton,
                            &EatButton,
                            &Joystick,
                            &LookArea,
                            &JoystickIntroImage,
                            &JoyStickHandImage,
                            &AttackButtonIntroImage,
                            &ClawButonCircleImage,
                            &JumpButtonCircleImage,
                            &FireButtonCircle,
                            &FlyButtonCircle,
                            &ObjectivePanelNextButton,
                            &Trigger1st,
                            &Trigger2nd,
                            &Trigger3rd,
                            &FlyTrigger1,
                            &FlyTrigger2,
                            &FlyTrigger3,
                            &GoToCheckPoint,
                            &Goat,
                            &HomeTrigger,
                            &TutorialCompletePanel,
                            &WinParticals})
    hide(*later);
  // This object stays on from the beginning, while the claw, jump and fire buttons were hidden one
  // by one above; each later appears by its own show().
  show(TutorialAttckButtons);
  if (ObjectiveText) ObjectiveText->text = ObjectiveTextString;
  show(ObjectivePanel);
  // Sets the amount, 25 minutes, without starting the countdown.
  TimeManager::TotalTime = kTutorialTime;
}

// Refusing leaves the button on screen but deaf to presses, unlike hide(). Objects that are
// missing or carry no Button are ignored.
void GameTutorial::allowInput(const platform::Ref<platform::GameObject>& object, bool allow) {
  if (!object) return;
  auto* button = object->getComponent<platform::Button>();
  if (button == nullptr) return;
  button->setInteractable(allow);
  // Erasing before adding keeps at most one entry for each button, however often it is refused:
  // the claw button is refused at the fire step, at the goat's death and at take-off, yet is
  // listed once. Allowing it removes the entry, so update() stops holding it.
  std::erase(refused_, platform::Ref<platform::Button>(button));
  if (!allow) refused_.emplace_back(button);
}

void GameTutorial::update() {
  // A button's own cooldown gives it back its presses when it ends; the tutorial's refusal holds.
  for (const platform::Ref<platform::Button>& button : refused_) {
    if (button) button->setInteractable(false);
  }
  // Likewise the eat button, which the food's own offer takes away after a while, waits for
  // its press: the tutorial goes on from it.
  if (eatOffered_) show(EatButton);
  // The press handler just counts and the step is taken here. Moving the count from 3 to 4 makes
  // this run once; otherwise the fire step would be repeated each frame.
  if (Pressed == kFireAfterClaws) {
    Pressed = kFireAfterClaws + 1;
    FireButtonActive();
  }
}

void GameTutorial::ObjectivePanelOkButton() {
  // When live() is false a handler leaves everything as it is. FireButtonActive and
  // JumpButtonActive have no such test; in this class they are called from update() and
  // EatingRoutine().
  if (!live()) return;
  playSound("ButtonClick");
  hide(ObjectivePanel);
  show(JoystickIntroImage);
}

void GameTutorial::JoystickIntroOkButton() {
  if (!live()) return;
  playSound("ButtonClick");
  hide(JoystickIntroImage);
  // The hand, the joystick and the first checkpoint appear together, so the checkpoint is not
  // there before the player has the means to walk to it.
  startRoutine(ShowHand());
  show(Joystick);
  show(LookArea);
  show(Trigger1st);
  show(GoToCheckPoint);
}

// Nothing follows the wait; the hand is taken down by ON3rdTriggerEnter when the checkpoint is
// reached.
platform::Routine GameTutorial::ShowHand() {
  show(JoyStickHandImage);
  co_await platform::waitForSeconds(kHandFor);
}

void GameTutorial::TurnOnSecondTrigger() {
  if (!live()) return;
  playSound("CheckPoint");
  removeMarker(Trigger1st);
  hide(Trigger1st);
  logEvent("Tutorial_CheckPoint1");
  // The first checkpoint ends the walking lesson: control goes straight to the praise panel, and
  // Trigger2nd and Trigger3rd are not switched on along this path.
  ON3rdTriggerEnter();
}

void GameTutorial::TurnOnThirdTrigger() {
  if (!live()) return;
  playSound("CheckPoint");
  removeMarker(Trigger2nd);
  hide(Trigger2nd);
  show(Trigger3rd);
}

// Also reached directly from TurnOnSecondTrigger, when Trigger3rd is already hidden; hiding it
// again changes nothing.
void GameTutorial::ON3rdTriggerEnter() {
  if (!live()) return;
  hide(JoyStickHandImage);
  hide(GoToCheckPoint);
  show(ObjectivePanel);
  // The opening objective panel is used a second time, now with the praise text and the Next
  // button, which leads to NextButtonFunctionOnObjectivePanel.
  show(ObjectivePanelNextButton);
  hide(Trigger3rd);
  if (ObjectiveText) ObjectiveText->text = std::string(" ") + kPraise;
}

void GameTutorial::NextButtonFunctionOnObjectivePanel() {
  if (!live()) return;
  playSound("ButtonClick");
  removeMarker(Trigger3rd);
  hide(ObjectivePanel);
  show(AttackButtonIntroImage);
}

void GameTutorial::AttakIntroImageOkButton() {
  if (!live()) return;
  hide(AttackButtonIntroImage);
  show(TutorialAttckButtons);
  // The goat arrives together with the claw button, so there is no prey on the field while the
  // attack is still being explained.
  show(Goat);
  show(ClawAttackButton);
  show(ClawButonCircleImage);
}

void GameTutorial::OnClawAttackButtonPress() {
  if (!live()) return;
  // Presses are counted, not hits: three swipes at empty air also bring in the fire button.
  ++Pressed;
}

void GameTutorial::FireButtonActive() {
  hide(ClawButonCircleImage);
  // From here the claws are refused, which leaves fire as the attack being taught. If the goat
  // dies before the third press, OnGoatDeth carries on without this step.
  allowInput(ClawAttackButton, false);
  show(FireButton);
  show(FireButtonCircle);
}

void GameTutorial::OnGoatDeth() {
  if (!live()) return;
  if (Goat) {
    // The goat object stays active after its death animation is triggered, because it is the
    // carcass to be eaten; EatingRoutine hides it.
    if (auto* animator = Goat->getComponent<platform::Animator>()) animator->setTrigger("Death");
  }
  // Without the joystick and look area the player cannot steer away from the carcass. EatButtonFun
  // gives both back.
  hide(Joystick);
  hide(LookArea);
  show(EatButton);
  // Tells update() to keep the button up. GameManager's own offer hides it after four seconds, and
  // a slow player would then have no way on.
  eatOffered_ = true;
  hide(FireButtonCircle);
  allowInput(FireButton, false);
  allowInput(ClawAttackButton, false);
}

void GameTutorial::EatButtonFun() {
  if (!live()) return;
  // Must be cleared before EatingRoutine hides the button, or update() would show it again on the
  // next frame.
  eatOffered_ = false;
  hide(FireButtonCircle);
  show(Joystick);
  show(LookArea);
  playSound("ButtonClick");
  logEvent("Tutorial_OnDinoEat");
  startRoutine(EatingRoutine());
}

// Counted from the press: the marker goes at once, the goat and the eat button after 4 seconds,
// and the jump button comes after 5.
platform::Routine GameTutorial::EatingRoutine() {
  removeMarker(Goat);
  co_await platform::waitForSeconds(kEatingFor);
  hide(Goat);
  hide(EatButton);
  co_await platform::waitForSeconds(kJumpAfterEating);
  JumpButtonActive();
}

void GameTutorial::JumpButtonActive() {
  show(JumpButton);
  show(JumpButtonCircleImage);
}

void GameTutorial::OnJumpButtonPress() {
  if (!live()) return;
  // One jump is enough for this step. The refusal has to be a lasting one: the jump cooldown gives
  // presses back after 2 seconds, a second before the fly button appears.
  allowInput(JumpButton, false);
  startRoutine(FlyButtonAfterJump());
}

platform::Routine GameTutorial::FlyButtonAfterJump() {
  hide(JumpButtonCircleImage);
  co_await platform::waitForSeconds(kFlyAfterJump);
  show(FlyButton);
  show(FlyButtonCircle);
}

// The fly button's ring is left out, since ONFlyButtonClick hides it separately in both of its
// branches.
void GameTutorial::hideRings() {
  hide(JumpButtonCircleImage);
  hide(FireButtonCircle);
  hide(ClawButonCircleImage);
}

// Serves two presses, told apart by Flyied: the first takes off, the second lands. The picture set
// is that of the next action, so after take-off the button shows FlyDown.
void GameTutorial::ONFlyButtonClick() {
  if (!live()) return;
  GameUIManager* ui = GameUIManager::Instance.get();
  // A missing button or image leaves the picture unchanged, and the step goes on.
  auto setPicture = [this](const std::string& picture) {
    if (!FlyButton) return;
    if (auto* image = FlyButton->getComponent<platform::Image>()) image->setSprite(picture);
  };
  hideRings();
  if (!Flyied) {
    if (ui != nullptr) setPicture(ui->FlyDown);
    // Refused in the air so that the creature cannot land before the flying checkpoint, whose
    // handler gives the button back.
    allowInput(FlyButton, false);
    Flyied = true;
    hide(FlyButtonCircle);
    // These three stay refused for the rest of the tutorial; the fly button is the one button that
    // allowInput later gives back.
    allowInput(ClawAttackButton, false);
    allowInput(JumpButton, false);
    allowInput(FireButton, false);
    show(FlyTrigger1);
    show(GoToCheckPoint);
  } else {
    if (ui != nullptr) setPicture(ui->FlyUp);
    // Flying is over after the landing press, so the way home that appears now is made without a
    // second take-off.
    allowInput(FlyButton, false);
    hide(FlyButtonCircle);
    show(HomeTrigger);
  }
}

void GameTutorial::FlyTrigger1st() {
  if (!live()) return;
  playSound("CheckPoint");
  removeMarker(FlyTrigger1);
  hide(FlyTrigger1);
  logEvent("Tutorial_FlyingCheckPoint");
  // As on the ground, the first checkpoint is enough: this goes straight to the landing step and
  // leaves FlyTrigger2 and FlyTrigger3 off.
  FlyTrigger3rd();
}

void GameTutorial::FlyTrigger2nd() {
  if (!live()) return;
  playSound("CheckPoint");
  removeMarker(FlyTrigger2);
  hide(FlyTrigger2);
  show(FlyTrigger3);
}

void GameTutorial::FlyTrigger3rd() {
  if (!live()) return;
  removeMarker(FlyTrigger3);
  hide(GoToCheckPoint);
  hide(FlyTrigger3);
  // Takes the button off the refused list as well as enabling it; setting interactable alone would
  // be undone by the next update().
  allowInput(FlyButton, true);
  show(FlyButtonCircle);
}

void GameTutorial::ONTutorialCompleteTrigger() {
  if (!live()) return;
  GameManager* manager = GameManager::instance.get();
  if (manager != nullptr) {
    // The flag is tested and set before the routine starts, so entering the home trigger again
    // does not run the finish twice. It is set directly, without GameManager::LevelComplete,
    // because the tutorial brings its own particles and panel.
    if (manager->IsCompleted) return;
    manager->IsCompleted = true;
  }
  playSound("CheckPoint");
  startRoutine(FinishRoutine());
}

// Counted from the arrival: particles and the end camera at once, the win sound after 1 second,
// the success panel and the saved unlock after 5.
platform::Routine GameTutorial::FinishRoutine() {
  logEvent(std::string(platform::analytics::AnalyticsSdk::kEventTutorialComplete));
  // The parts are joined without a separator, so for level 1 the event name ends in "Level1".
  logEvent(std::string(platform::analytics::AnalyticsSdk::kEventLevelEnd) + "Level" +
           std::to_string(MainMenu::levelNumber));
  hide(HomeTrigger);
  show(WinParticals);
  if (GameUIManager* ui = GameUIManager::Instance.get()) {
    ui->ControlsOFF();
    ui->TurnAnimCamOn();
  }
  co_await platform::waitForSeconds(kWinSoundAfter);

  playSound("WinLevel");
  co_await platform::waitForSeconds(kPanelAfterSound);

  show(TutorialCompletePanel);
  // The next level opens only when this one is the highest open so far: a saved 1 becomes 2 after
  // level 1, while a saved 5 stays 5 when the tutorial is played again. Without a store nothing is
  // saved.
  if (auto* saved = world().service<platform::KeyValueStore>();
      saved != nullptr && saved->getInt(kUnlockKey) == MainMenu::levelNumber)
    saved->setInt(kUnlockKey, MainMenu::levelNumber + 1);
}

// Without the analytics service events are dropped and the tutorial runs on unchanged.
void GameTutorial::logEvent(const std::string& name) {
  if (auto* analytics = world().service<platform::analytics::AnalyticsSdk>()) analytics->logEvent(name);
}

// Pressed and Flyied are bound as fields, so loaded values can decide where the tutorial stands:
// with Pressed at 3, the first update() would bring in the fire button. The refused list and the
// eat offer are not bound and come about only during play.
void GameTutorial::Register(platform::TypeRegistry& registry) {
  registry.add<GameTutorial>("GameTutorial")
      .field("TutorialSpawnPoint", &GameTutorial::TutorialSpawnPoint)
      .field("ObjectiveTextString", &GameTutorial::ObjectiveTextString)
      .field("ObjectivePanel", &GameTutorial::ObjectivePanel)
      .field("ObjectiveText", &GameTutorial::ObjectiveText)
      .field("Joystick", &GameTutorial::Joystick)
      .field("LookArea", &GameTutorial::LookArea)
      .field("JoystickIntroImage", &GameTutorial::JoystickIntroImage)
      .field("JoyStickHandImage", &GameTutorial::JoyStickHandImage)
      .field("TutorialAttckButtons", &GameTutorial::TutorialAttckButtons)
      .field("AttackButtonIntroImage", &GameTutorial::AttackButtonIntroImage)
      .field("ClawAttackButton", &GameTutorial::ClawAttackButton)
      .field("JumpButton", &GameTutorial::JumpButton)
      .field("FlyButton", &GameTutorial::FlyButton)
      .field("FireButton", &GameTutorial::FireButton)
      .field("ClawButonCircleImage", &GameTutorial::ClawButonCircleImage)
      .field("JumpButtonCircleImage", &GameTutorial::JumpButtonCircleImage)
      .field("FireButtonCircle", &GameTutorial::FireButtonCircle)
      .field("FlyButtonCircle", &GameTutorial::FlyButtonCircle)
      .field("ObjectivePanelNextButton", &GameTutorial::ObjectivePanelNextButton)
      .field("EatButton", &GameTutorial::EatButton)
      .field("DrinkButton", &GameTutorial::DrinkButton)
      .field("Trigger1st", &GameTutorial::Trigger1st)
      .field("Trigger2nd", &GameTutorial::Trigger2nd)
      .field("Trigger3rd", &GameTutorial::Trigger3rd)
      .field("FlyTrigger1", &GameTutorial::FlyTrigger1)
      .field("FlyTrigger2", &GameTutorial::FlyTrigger2)
      .field("FlyTrigger3", &GameTutorial::FlyTrigger3)
      .field("GoToCheckPoint", &GameTutorial::GoToCheckPoint)
      .field("Goat", &GameTutorial::Goat)
      .field("HomeTrigger", &GameTutorial::HomeTrigger)
      .field("TutorialCompletePanel", &GameTutorial::TutorialCompletePanel)
      .field("WinParticals", &GameTutorial::WinParticals)
      .field("Pressed", &GameTutorial::Pressed)
      .field("Flyied", &GameTutorial::Flyied)
      .op("ObjectivePanelOkButton", &GameTutorial::ObjectivePanelOkButton)
      .op("JoystickIntroOkButton", &GameTutorial::JoystickIntroOkButton)
      .op("NextButtonFunctionOnObjectivePanel", &GameTutorial::NextButtonFunctionOnObjectivePanel)
      .op("AttakIntroImageOkButton", &GameTutorial::AttakIntroImageOkButton)
      .op("OnClawAttackButtonPress", &GameTutorial::OnClawAttackButtonPress)
      .op("EatButtonFun", &GameTutorial::EatButtonFun)
      .op("OnJumpButtonPress", &GameTutorial::OnJumpButtonPress)
      .op("ONFlyButtonClick", &GameTutorial::ONFlyButtonClick)
      .op("OnGoatDeth", &GameTutorial::OnGoatDeth)
      .op("TurnOnSecondTrigger", &GameTutorial::TurnOnSecondTrigger)
      .op("TurnOnThirdTrigger", &GameTutorial::TurnOnThirdTrigger)
      .op("ON3rdTriggerEnter", &GameTutorial::ON3rdTriggerEnter)
      .op("FlyTrigger1st", &GameTutorial::FlyTrigger1st)
      .op("FlyTrigger2nd", &GameTutorial::FlyTrigger2nd)
      .op("FlyTrigger3rd", &GameTutorial::FlyTrigger3rd)
      .op("ONTutorialCompleteTrigger", &GameTutorial::ONTutorialCompleteTrigger)
      .op("FireButtonActive", &GameTutorial::FireButtonActive)
      .op("JumpButtonActive", &GameTutorial::JumpButtonActive);
}
