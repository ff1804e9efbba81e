#pragma once
// Registers the menu folder's scripts (progress, menus and sound) with the type registry.

namespace platform {
class TypeRegistry;
}

void registerMenuScripts(platform::TypeRegistry& registry);
