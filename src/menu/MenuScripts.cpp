#include "menu/MenuScripts.h"

#include "menu/CurrencyManager.h"
#include "menu/CurrencyUi.h"

void registerMenuScripts(platform::TypeRegistry& registry) {
  CurrencyManager::Register(registry);
  CurrencyUi::Register(registry);
}
