#include "game/GameScripts.h"

#include "animals/AnimalScripts.h"
#include "creature/CreatureScripts.h"
#include "level/LevelScripts.h"
#include "menu/MenuScripts.h"
#include "ui/UiScripts.h"

namespace game {

void registerGameScripts(platform::TypeRegistry& registry) {
  registerMenuScripts(registry);
  registerLevelScripts(registry);
  registerCreatureScripts(registry);
  registerUiScripts(registry);
  registerAnimalScripts(registry);
}

}  // namespace game
