/*
 * Sorts physics contacts by tag: volumes entered with a body collider go to the game manager,
 * objectives checker, interface or tutorial, while solid collisions break cages and catch prey. A
 * catch stops the prey, hangs it on the creature's jaw and starts a timed camera shot, which hands
 * over to the creature's eating routine when it ends. The managers are reached through static
 * instances that are tested for null, and the last food touched is kept in static fields.
 */
#include "creature/TriggerCheck.h"

#include "animals/EnemyAI.h"
#include "creature/BlendTreeController.h"
#include "level/GameManager.h"
#include "level/GameTutorial.h"
#include "level/LevelObjectivesChecker.h"
#include "menu/AudioManager.h"
#include "menu/PlayerSelManager.h"
#include "platform/animation/Animator.h"
#include "platform/core/Transform.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "ui/GameUIManager.h"

namespace {
constexpr const char* kWaterTag = "Water";
constexpr const char* kFoodTag = "Food";
constexpr const char* kFirstPlaceTag = "FirstTrigger";
constexpr const char* kHomeTag = "Home";
constexpr const char* kCageTag = "cage";
constexpr float kCagePush = 500;     // newtons, up and then forward, for one physics step
constexpr float kCageGoneAfter = 5;  // seconds from breaking open to the cage's removal
constexpr double kCatchShot = 4;     // seconds of the showcase camera after a catch; the prey goes then too

template <class T>
void disable(platform::GameObject& object) {
  if (auto* c = object.getComponent<T>()) c->setEnabled(false);
}
}  // namespace

bool TriggerCheck::byBody(const platform::Contact& contact) {
  // The cast gives null both for a missing collider and for one of another type; either then
  // counts as the body.
  const auto* own = dynamic_cast<const platform::Collider*>(contact.ownCollider.get());
  return own == nullptr || !own->isTrigger;
}

void TriggerCheck::onTriggerEnter(const platform::Contact& other) {
  if (!byBody(other)) return;
  GameManager* manager = GameManager::instance.get();
  if (other.tag == kWaterTag && manager != nullptr) manager->DrinkButtonActive();
  if (other.tag == kFoodTag) {
    platform::GameObject* food = other.gameObject.get();
    if (food == nullptr) return;
    // Set before the eat button is offered. onTriggerExit clears neither food field, so the last
    // kill stays remembered after the creature steps away.
    DeadAnimal = food->parent();
    if (manager != nullptr) manager->EatButtonActive();
    FoodCollider = food;
  }
  LevelObjectivesChecker* checker = LevelObjectivesChecker::Instance.get();
  if (other.tag == kFirstPlaceTag && checker != nullptr) {
    checker->Obj1 = true;
    checker->FirstTriggerFunction();
    if (GameUIManager::Instance) GameUIManager::Instance->OnTask2ButtonClick();
  }
  if (other.tag == kHomeTag && checker != nullptr) checker->ObjCompleteCheck();
  // The tutorial's checkpoints, each a step of level 1.
  if (GameTutorial* tutorial = GameTutorial::Instance.get()) {
    if (other.tag == "TutorialTriggerOne") tutorial->TurnOnSecondTrigger();
    if (other.tag == "TutorialTriggerTwo") tutorial->TurnOnThirdTrigger();
    if (other.tag == "TutorialTriggerThree") tutorial->ON3rdTriggerEnter();
    if (other.tag == "FlyTrigger1") tutorial->FlyTrigger1st();
    if (other.tag == "FlyTrigger2") tutorial->FlyTrigger2nd();
    if (other.tag == "FlyTrigger3") tutorial->FlyTrigger3rd();
    if (other.tag == "TutorialFinish") tutorial->ONTutorialCompleteTrigger();
  }
}

void TriggerCheck::onTriggerExit(const platform::Contact& other) {
  if (!byBody(other)) return;
  if (other.tag == kWaterTag && GameManager::instance) GameManager::instance->DrinkButtonFalse();
}

void TriggerCheck::onCollisionEnter(const platform::Contact& other) {
  platform::GameObject* o = other.gameObject.get();
  BlendTreeController* creature = BlendTreeController::Instance.get();
  if (o == nullptr) return;
  // Cages break even without a creature instance; catching needs one, so its null test comes after
  // this line.
  if (other.tag == kCageTag) breakCage(*o);
  if (creature == nullptr) return;
  // Airborne, the creature bounces off small prey.
  if (other.tag == "Rabbit" && creature->IsGrounded) catchPrey(*o, "Rabbit");
  if (other.tag == "Chicken" && creature->IsGrounded) catchPrey(*o, "ChickenSound");
}

void TriggerCheck::breakCage(platform::GameObject& cage) {
  if (cage.childCount() > 0) cage.child(0)->setActive(true);
  if (auto* body = cage.getComponent<platform::Rigidbody>()) {
    body->addForce(transform().up() * kCagePush);
    body->addForce(transform().forward() * kCagePush);
  }
  world().destroy(cage, kCageGoneAfter);
}

// Expects BlendTreeController::Instance to be set, which onCollisionEnter has checked. The prey's
// AI, navigation and animator go off first, so that they do not move it once it hangs on the jaw.
void TriggerCheck::catchPrey(platform::GameObject& prey, const char* sound) {
  BlendTreeController& creature = *BlendTreeController::Instance;
  disable<EnemyAI>(prey);
  disable<platform::CapsuleCollider>(prey);
  disable<platform::NavMeshAgent>(prey);
  disable<platform::Animator>(prey);
  if (AudioManager::instance) AudioManager::instance->PlaySound(sound);
  if (creature.LionJaw) {
    // Becomes the jaw's child before it is placed, so that the pose set next is the one it keeps
    // relative to the jaw.
    prey.setParent(creature.LionJaw.get());
    prey.transform().setPosition(creature.LionJaw->transform().position());
    prey.transform().setRotation(creature.LionJaw->transform().rotation());
  }
  if (creature.animator) creature.animator->setTrigger("Eat");
  if (AudioManager::instance) AudioManager::instance->PlaySound("Eating");
  const bool completed = GameManager::instance && GameManager::instance->IsCompleted;
  // The string_view compares the text; a bare == on the const char* would compare addresses. When
  // the level is complete no shot starts, and so neither does the eating routine at its end.
  if (!completed) startRoutine(std::string_view(sound) == "Rabbit" ? camera1() : camera2());
  world().destroy(prey, static_cast<float>(kCatchShot));
}

platform::Routine TriggerCheck::camera1() { return catchShot(); }
platform::Routine TriggerCheck::camera2() { return catchShot(); }

platform::Routine TriggerCheck::catchShot() {
  // Kept in the routine's own state across the wait, so the camera switched off is the one
  // switched on, even if selectedPlayer has changed meanwhile.
  platform::Ref<platform::GameObject> camera;
  if (GameUIManager* ui = GameUIManager::Instance.get()) {
    const int index = PlayerSelManager::selectedPlayer;
    // An index outside the list leaves the camera reference empty; the controls are still hidden.
    if (index >= 0 && index < static_cast<int>(ui->AnimatedCameras.size()))
      camera = ui->AnimatedCameras[static_cast<size_t>(index)];
    setActive(camera, true);
    setActive(ui->AbilityButtons, false);
    setActive(ui->JoyStick, false);
  }
  co_await platform::waitForSeconds(kCatchShot);
  setActive(camera, false);
  // Looked up again because the interface may have gone during the 4 s wait, and a pointer kept
  // from before could dangle.
  if (GameUIManager* ui = GameUIManager::Instance.get()) {
    setActive(ui->AbilityButtons, true);
    setActive(ui->JoyStick, true);
  }
  if (BlendTreeController::Instance) startRoutine(BlendTreeController::Instance->EatingCoroutine1());
}

void TriggerCheck::Register(platform::TypeRegistry& registry) { registry.add<TriggerCheck>("TriggerCheck"); }
