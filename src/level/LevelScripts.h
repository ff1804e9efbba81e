#pragma once
namespace platform {
class TypeRegistry;
}
// Registers the level-flow scripts (game manager, level objectives, tutorial).
void registerLevelScripts(platform::TypeRegistry& registry);
