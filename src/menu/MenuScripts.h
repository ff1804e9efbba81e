#pragma once
// The progress-and-menus scripts: saved progress and the coin wallet, the menus, creature
// selection, avatar, sound.

namespace platform {
class TypeRegistry;
}

// Registers every script of this folder with the type registry.
void registerMenuScripts(platform::TypeRegistry& registry);
