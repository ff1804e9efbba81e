#pragma once
// The coin counter: a text label that shows the balance and follows the wallet's changes while
// it is enabled.

#include <string>

#include "menu/OnCoinsChangeEvent.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/ui/Widgets.h"

namespace platform {
class TypeRegistry;
}

class CurrencyUi : public platform::Behaviour {
 public:
  platform::Ref<platform::Text> _coinsText;  // the label written
  bool _updatedOnce = false;                 // true once the label has been written

  void onEnable() override;
  void start() override;
  void onDisable() override;

  // Shows the integer stored at _currencyName (missing reads as 0), and logs it.
  void UpdateCoinsUi(const std::string& _currencyName);

  static void Register(platform::TypeRegistry& registry);

 private:
  OnCoinsChangeEvent::Token subscription_ = 0;  // 0 while not subscribed
};
