#include "platform/render/RenderComponents.h"

#include "platform/core/TypeRegistry.h"
#include "platform/render/MeshRenderer.h"

namespace platform {

void registerRenderComponents(TypeRegistry& registry) {
  registry.add<MeshRenderer>("MeshRenderer").field("mesh", &MeshRenderer::mesh).field("tint", &MeshRenderer::tint);
}

}  // namespace platform
