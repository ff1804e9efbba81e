#include "menu/CurrencyManager.h"

#include <cstdint>
#include <limits>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"
#include "platform/save/KeyValueStore.h"

namespace {

constexpr const char* kGrantPaidKey = "firstTimeUpdate";  // present once the starting grant is paid
constexpr const char* kNotEnoughCoinsLine = "'dont have enough coins";

// Balances are 32-bit: a sum beyond that range stops at its end instead of wrapping around.
int clampToInt(std::int64_t value) {
  if (value > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (value < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return static_cast<int>(value);
}

}  // namespace

void CurrencyManager::awake() {
  if (instance && instance.get() != this) {
    world().destroy(gameObject());
  } else {
    instance = this;
    world().dontDestroyOnLoad(gameObject());
  }
  // Either way: the starting grant, once per installation.
  // The coins and the flag that they were paid are one commit: a kill between two commits
  // would pay the grant again on the next start.
  platform::KeyValueStore& saved = store();
  if (!saved.hasKey(kGrantPaidKey)) {
    platform::KeyValueStore::Transaction together(saved);
    saved.setInt(_coinsPref, clampToInt(std::int64_t{saved.getInt(_coinsPref, 0)} + _CoinDefaultValue));
    saved.setInt(kGrantPaidKey, 1);
    together.commit();
  }
}

void CurrencyManager::AddCoins(int _coins) { AddCurrency(_coinsPref, _coins); }

void CurrencyManager::SubtractCoins(int _coins) { SubtractCurrency(_coinsPref, _coins); }

int CurrencyManager::GetCoins() const { return store().getInt(_coinsPref, _CoinDefaultValue); }

void CurrencyManager::AddCurrency(const std::string& _pref, int _value) {
  const int balance = balanceAt(_pref);
  store().setInt(_pref, clampToInt(std::int64_t{balance} + _value));
  notify(_pref);
}

void CurrencyManager::SubtractCurrency(const std::string& _pref, int _value) {
  const std::int64_t left = std::int64_t{balanceAt(_pref)} - _value;
  if (left < 0) {
    platform::log::line(kNotEnoughCoinsLine);
    return;
  }
  store().setInt(_pref, clampToInt(left));
  notify(_pref);
}

platform::KeyValueStore& CurrencyManager::store() const { return platform::KeyValueStore::of(world()); }

int CurrencyManager::balanceAt(const std::string& _pref) const { return store().getInt(_pref, GetCoins()); }

void CurrencyManager::notify(const std::string& _pref) const {
  if (coinsChangedEvent.hasListeners()) coinsChangedEvent(_pref);
}

void CurrencyManager::Register(platform::TypeRegistry& registry) {
  registry.add<CurrencyManager>("CurrencyManager")
      .field("_coinsPref", &CurrencyManager::_coinsPref)
      .field("_CoinDefaultValue", &CurrencyManager::_CoinDefaultValue)
      .op("AddCoins", &CurrencyManager::AddCoins)
      .op("SubtractCoins", &CurrencyManager::SubtractCoins);
}
