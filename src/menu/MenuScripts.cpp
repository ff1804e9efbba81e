#include "menu/MenuScripts.h"

#include "menu/AudioManager.h"

void registerMenuScripts(platform::TypeRegistry& registry) {
  AudioManager::Register(registry);
}
