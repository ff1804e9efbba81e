#include "menu/MenuScripts.h"

#include "menu/AudioManager.h"
#include "menu/SoundSettings.h"

void registerMenuScripts(platform::TypeRegistry& registry) {
  AudioManager::Register(registry);
  SoundSettings::Register(registry);
}
