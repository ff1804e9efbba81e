#include "menu/MenuScripts.h"

#include "menu/AudioManager.h"
#include "menu/CurrencyManager.h"
#include "menu/CurrencyUi.h"
#include "menu/QuickPlay.h"
#include "menu/SaveNotice.h"
#include "menu/SoundSettings.h"

void registerMenuScripts(platform::TypeRegistry& registry) {
  CurrencyManager::Register(registry);
  CurrencyUi::Register(registry);
  AudioManager::Register(registry);
  SoundSettings::Register(registry);
  QuickPlay::Register(registry);
  SaveNotice::Register(registry);
}
