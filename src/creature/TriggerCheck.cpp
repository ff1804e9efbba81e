#include "creature/TriggerCheck.h"

#include "animals/EnemyAI.h"
#include "creature/BlendTreeController.h"
#include "level/GameManager.h"
#include "menu/AudioManager.h"
#include "menu/PlayerSelManager.h"
#include "platform/animation/Animator.h"
#include "platform/core/Transform.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Collider.h"
#include "ui/GameUIManager.h"

namespace {
constexpr const char* kWaterTag = "Water";
constexpr const char* kFoodTag = "Food";
constexpr double kCatchShot = 4;  // seconds of the showcase camera after a catch; the prey goes then too

void setActive(const platform::Ref<platform::GameObject>& object, bool active) {
  if (object) object->setActive(active);
}

template <class T>
void disable(platform::GameObject& object) {
  if (auto* c = object.getComponent<T>()) c->setEnabled(false);
}
}  // namespace

bool TriggerCheck::byBody(const platform::Contact& contact) {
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
    DeadAnimal = food->parent();
    if (manager != nullptr) manager->EatButtonActive();
    FoodCollider = food;
  }
}

void TriggerCheck::onTriggerExit(const platform::Contact& other) {
  if (!byBody(other)) return;
  if (other.tag == kWaterTag && GameManager::instance) GameManager::instance->DrinkButtonFalse();
}

void TriggerCheck::onCollisionEnter(const platform::Contact& other) {
  platform::GameObject* o = other.gameObject.get();
  BlendTreeController* creature = BlendTreeController::Instance.get();
  if (o == nullptr || creature == nullptr) return;
  // Airborne, the creature bounces off small prey.
  if (other.tag == "Rabbit" && creature->IsGrounded) catchPrey(*o, "Rabbit");
  if (other.tag == "Chicken" && creature->IsGrounded) catchPrey(*o, "ChickenSound");
}

void TriggerCheck::catchPrey(platform::GameObject& prey, const char* sound) {
  BlendTreeController& creature = *BlendTreeController::Instance;
  disable<EnemyAI>(prey);
  disable<platform::CapsuleCollider>(prey);
  disable<platform::NavMeshAgent>(prey);
  disable<platform::Animator>(prey);
  if (AudioManager::instance) AudioManager::instance->PlaySound(sound);
  if (creature.LionJaw) {
    prey.setParent(creature.LionJaw.get());
    prey.transform().setPosition(creature.LionJaw->transform().position());
    prey.transform().setRotation(creature.LionJaw->transform().rotation());
  }
  if (creature.animator) creature.animator->setTrigger("Eat");
  if (AudioManager::instance) AudioManager::instance->PlaySound("Eating");
  const bool completed = GameManager::instance && GameManager::instance->IsCompleted;
  if (!completed) startRoutine(std::string_view(sound) == "Rabbit" ? camera1() : camera2());
  world().destroy(prey, static_cast<float>(kCatchShot));
}

platform::Routine TriggerCheck::camera1() { return catchShot(); }
platform::Routine TriggerCheck::camera2() { return catchShot(); }

platform::Routine TriggerCheck::catchShot() {
  platform::Ref<platform::GameObject> camera;
  if (GameUIManager* ui = GameUIManager::Instance.get()) {
    const int index = PlayerSelManager::selectedPlayer;
    if (index >= 0 && index < static_cast<int>(ui->AnimatedCameras.size()))
      camera = ui->AnimatedCameras[static_cast<size_t>(index)];
    setActive(camera, true);
    setActive(ui->AbilityButtons, false);
    setActive(ui->JoyStick, false);
  }
  co_await platform::waitForSeconds(kCatchShot);
  setActive(camera, false);
  if (GameUIManager* ui = GameUIManager::Instance.get()) {
    setActive(ui->AbilityButtons, true);
    setActive(ui->JoyStick, true);
  }
  if (BlendTreeController::Instance) startRoutine(BlendTreeController::Instance->EatingCoroutine1());
}

void TriggerCheck::Register(platform::TypeRegistry& registry) { registry.add<TriggerCheck>("TriggerCheck"); }
