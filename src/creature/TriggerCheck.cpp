#include "creature/TriggerCheck.h"

#include "level/GameManager.h"
#include "level/LevelObjectivesChecker.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/Collider.h"
#include "ui/GameUIManager.h"

namespace {
constexpr const char* kWaterTag = "Water";
constexpr const char* kFoodTag = "Food";
constexpr const char* kFirstPlaceTag = "FirstTrigger";
constexpr const char* kHomeTag = "Home";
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
  LevelObjectivesChecker* checker = LevelObjectivesChecker::Instance.get();
  if (other.tag == kFirstPlaceTag && checker != nullptr) {
    checker->Obj1 = true;
    checker->FirstTriggerFunction();
    if (GameUIManager::Instance) GameUIManager::Instance->OnTask2ButtonClick();
  }
  if (other.tag == kHomeTag && checker != nullptr) checker->ObjCompleteCheck();
}

void TriggerCheck::onTriggerExit(const platform::Contact& other) {
  if (!byBody(other)) return;
  if (other.tag == kWaterTag && GameManager::instance) GameManager::instance->DrinkButtonFalse();
}

void TriggerCheck::Register(platform::TypeRegistry& registry) { registry.add<TriggerCheck>("TriggerCheck"); }
