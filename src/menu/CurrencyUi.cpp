/*
 * Keeps a label in step with a stored balance by listening to the wallet's event between
 * onEnable() and onDisable(). The event carries only a key, so UpdateCoinsUi() reads the number
 * itself from the save store.
 */
#include "menu/CurrencyUi.h"

#include "menu/CurrencyManager.h"
#include "platform/core/Log.h"
#include "platform/core/TypeRegistry.h"
#include "platform/save/KeyValueStore.h"

void CurrencyUi::onEnable() {
  // The handler captures `this`, so onDisable() must remove it before the component goes away.
  subscription_ = CurrencyManager::coinsChangedEvent.subscribe(
      [this](const std::string& _currencyName) { UpdateCoinsUi(_currencyName); });
}

// A change event that came before this call has already written the label, and the first fill is
// then skipped.
void CurrencyUi::start() {
  // Without a wallet there is no coin key to show yet.
  if (!_updatedOnce && CurrencyManager::instance) UpdateCoinsUi(CurrencyManager::instance->_coinsPref);
}

void CurrencyUi::onDisable() {
  CurrencyManager::coinsChangedEvent.unsubscribe(subscription_);
  subscription_ = 0;
}

void CurrencyUi::UpdateCoinsUi(const std::string& _currencyName) {
  if (!_coinsText) return;
  const std::string shown = std::to_string(platform::KeyValueStore::of(world()).getInt(_currencyName, 0));
  _coinsText->text = shown;
  _updatedOnce = true;
  platform::log::line(shown);
}

void CurrencyUi::Register(platform::TypeRegistry& registry) {
  registry.add<CurrencyUi>("CurrencyUi")
      .field("_coinsText", &CurrencyUi::_coinsText)
      .field("_updatedOnce", &CurrencyUi::_updatedOnce)
      .op("UpdateCoinsUi", &CurrencyUi::UpdateCoinsUi);
}
