#pragma once

namespace platform {
class TypeRegistry;
}

// Registers the scripts of the other creatures: health, hit volumes and health bars.
void registerAnimalScripts(platform::TypeRegistry& registry);
