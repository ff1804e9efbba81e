#pragma once
// Draws a shared mesh at its object's world pose (position, rotation and scale through the
// parent chain), its vertex colours multiplied by a tint. Creatures are hierarchies of bone
// objects each carrying a MeshRenderer; props and animals in content name a procedural shape:
//   { "type": "MeshRenderer", "mesh": "coin", "tint": [1, 1, 1, 1] }

#include <memory>

#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"
#include "platform/render/MeshData.h"

namespace platform {

class MeshRenderer : public Component {
 public:
  MeshRenderer() { listAs<MeshRenderer>(); }
  std::shared_ptr<const MeshData> mesh;  // nullptr draws nothing
  glm::vec4 tint{1.0f};                  // multiplies the vertex colours (RGB; alpha unused)
};

// A mesh field in content: the name of a procedural shape (see Shapes.h, shapes::named).
template <>
struct FieldCodec<std::shared_ptr<const MeshData>> {
  static void read(const Json& j, std::shared_ptr<const MeshData>& out, LoadContext& ctx);
};

}  // namespace platform
