#pragma once
// Every script type of the game, registered in one call, so the game, its tests and its
// benchmarks know the same content names.
namespace platform {
class TypeRegistry;
}

namespace game {

// Registers every game script (all folders: level, creature, ui, menu, ...).
void registerGameScripts(platform::TypeRegistry& registry);

}  // namespace game
