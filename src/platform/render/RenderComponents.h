#pragma once
// Registers the rendering module's components (meshes, cameras, minimap, particles, labels)
// with the type registry, so content can name them.

namespace platform {

class TypeRegistry;

void registerRenderComponents(TypeRegistry& registry);

}  // namespace platform
