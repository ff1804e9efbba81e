#include "creature/coin.h"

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
