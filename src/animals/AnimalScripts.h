#pragma once

namespace platform {
class TypeRegistry;
}

// Registers the scripts of the other creatures: the animals and their spawner, the companion,
// health, hit volumes and health bars.
void registerAnimalScripts(platform::TypeRegistry& registry);
