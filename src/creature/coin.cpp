#include "creature/coin.h"

#include <algorithm>

#include "menu/AudioManager.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"
#include "ui/GameUIManager.h"

namespace {
constexpr double kGoneAfter = 0.5;  // seconds from the first pickup to the coin's removal
constexpr size_t kEffects = 2;      // effects played from `particles`
}  // namespace

void coin::onTriggerEnter(const platform::Contact& other) {
  if (other.tag != "Player") return;
  // One body with several colliders (the creature's capsule and box) picks the coin up once.
  platform::GameObject* by = other.gameObject.get();
  if (std::ranges::find(pickedBy_, platform::Ref<platform::GameObject>(by)) != pickedBy_.end()) return;
  pickedBy_.emplace_back(by);
  for (size_t i = 0; i < particles.size() && i < kEffects; ++i) {
    if (particles[i]) particles[i]->setActive(true);
  }
  if (AudioManager::instance) AudioManager::instance->PlaySound("CoinPickUP");
  if (GameUIManager::Instance) GameUIManager::Instance->PicUpCoinsAdded();
  startRoutine(destroy());
}

platform::Routine coin::destroy() {
  co_await platform::waitForSeconds(kGoneAfter);
  world().destroy(gameObject());
}

void coin::Register(platform::TypeRegistry& registry) {
  registry.add<coin>("coin").field("particles", &coin::particles);
}
