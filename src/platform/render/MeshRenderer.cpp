/*
 * Turns a shape name from content into the mesh shapes::named returns, throwing FieldError when
 * the value is not a string or names no shape.
 */
#include "platform/render/MeshRenderer.h"

#include "platform/render/Shapes.h"

namespace platform {

void FieldCodec<std::shared_ptr<const MeshData>>::read(const Json& j, std::shared_ptr<const MeshData>& out,
                                                       LoadContext&) {
  if (!j.is_string()) throw FieldError("expected a shape name, got " + jsonKind(j));
  out = shapes::named(j.get<std::string>());
  if (!out) throw FieldError("unknown shape \"" + j.get<std::string>() + "\"");
}

}  // namespace platform
