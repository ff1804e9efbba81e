#pragma once
namespace platform {
class TypeRegistry;
}
// Registers the in-game interface scripts.
void registerUiScripts(platform::TypeRegistry& registry);
