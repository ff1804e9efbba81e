/*
 * Gathers the registration calls of the menu, level, creature, interface, reward and advert
 * scripts into one, handing them the same registry in a fixed order.
 */
#include "game/GameScripts.h"

#include "ads/AdScripts.h"
#include "creature/CreatureScripts.h"
#include "level/LevelScripts.h"
#include "menu/MenuScripts.h"
#include "rewards/RewardScripts.h"
#include "ui/UiScripts.h"

namespace game {

void registerGameScripts(platform::TypeRegistry& registry) {
  registerMenuScripts(registry);
  registerLevelScripts(registry);
  registerCreatureScripts(registry);
  registerUiScripts(registry);
  registerRewardScripts(registry);
  registerAdScripts(registry);
}

}  // namespace game
