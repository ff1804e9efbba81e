#include "creature/TriggerCheck.h"

#include "level/GameManager.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/Collider.h"

namespace {
constexpr const char* kWaterTag = "Water";
constexpr const char* kFoodTag = "Food";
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

void TriggerCheck::Register(platform::TypeRegistry& registry) { registry.add<TriggerCheck>("TriggerCheck"); }
