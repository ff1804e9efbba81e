#pragma once
// A 2D area in screen space for the interface layer: its object's world x and y are pixels, its
// rotation about z turns it, its scale sizes it. Areas never collide; where one of two
// overlapping areas is a trigger both objects hear trigger enter and exit (Physics2D).

#include <cstdint>

#include <glm/glm.hpp>

#include "platform/core/Component.h"

namespace platform {

// An area placed on the screen: the centre, its turn, and the shape's extents in pixels.
struct Area2D {
  enum class Kind : std::uint8_t { Circle, Box };
  Kind kind = Kind::Circle;
  glm::vec2 center{0.0f};    // pixels
  float angle = 0.0f;        // radians, anticlockwise about the screen's z axis
  float radius = 0.0f;       // circle
  glm::vec2 halfSize{0.0f};  // box, in its own turned axes
};

class Collider2D : public Component {
 public:
  glm::vec2 offset{0.0f};  // pixels, in the object's own axes
  bool isTrigger = false;

  // The area where it lies now.
  [[nodiscard]] virtual Area2D area() const = 0;

  void onEnable() override;
  void onDisable() override;

 protected:
  // Centre, angle and the object's scale on the screen.
  void place(Area2D& out, glm::vec2& scale) const;
};

// Whether two areas overlap (touching counts).
[[nodiscard]] bool overlaps(const Area2D& a, const Area2D& b);

}  // namespace platform
