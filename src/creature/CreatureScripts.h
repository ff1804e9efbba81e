#pragma once
namespace platform {
class TypeRegistry;
}
// Registers the controlled creature's scripts.
void registerCreatureScripts(platform::TypeRegistry& registry);
