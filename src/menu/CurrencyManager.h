#pragma once
// The coin wallet: the one owner of the coin balance in the save store. One wallet lives for
// the whole run (kept across scene loads); a copy that a later scene brings destroys itself.
// On the first run of an installation it pays the starting grant, exactly once.

#include <string>

#include "menu/OnCoinsChangeEvent.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace platform {
class KeyValueStore;
class TypeRegistry;
}  // namespace platform

class CurrencyManager : public platform::Behaviour {
 public:
  static inline platform::Ref<CurrencyManager> instance;  // the one live wallet
  static inline OnCoinsChangeEvent coinsChangedEvent;     // raised after every change, with the key

  std::string _coinsPref = "Coins";  // the key of the coin balance
  int _CoinDefaultValue = 0;         // the starting grant, and what a missing balance reads as

  void awake() override;

  void AddCoins(int _coins);       // AddCurrency(_coinsPref, _coins)
  void SubtractCoins(int _coins);  // SubtractCurrency(_coinsPref, _coins)
  [[nodiscard]] int GetCoins() const;
  // Adds _value to the integer at _pref.
  void AddCurrency(const std::string& _pref, int _value);
  // Takes _value from the integer at _pref when it suffices; otherwise only logs.
  void SubtractCurrency(const std::string& _pref, int _value);

  static void Register(platform::TypeRegistry& registry);

 private:
  [[nodiscard]] platform::KeyValueStore& store() const;
  // The balance at _pref; a missing key reads as the coin balance.
  [[nodiscard]] int balanceAt(const std::string& _pref) const;
  void notify(const std::string& _pref) const;
};
