#pragma once
// A picture drawn by code from a description in content: content/ui/pictures/<name>.json lists
// shapes in the picture's own design units (its "size", y down), drawn stretched to the
// rectangle of the image that shows it, tinted by the image's colour. Every picture of the game
// (button icons, marks, avatars, names, prizes, the prize wheel's face) is one of these, so each
// can be remade and changed as text.
//
//   { "size": [100, 100], "shapes": [
//       { "type": "circle", "center": [50, 50], "radius": 46, "color": [0.9, 0.3, 0.1, 1] },
//       { "type": "ring", "center": [50, 50], "radius": 46, "thickness": 4, "color": [0, 0, 0, 1] },
//       { "type": "rect", "min": [10, 10], "max": [90, 30], "rounding": 4, "color": [1, 1, 1, 1] },
//       { "type": "polygon", "points": [[20, 80], [50, 20], [80, 80]], "color": [1, 1, 1, 1] },
//       { "type": "line", "points": [[20, 20], [80, 80]], "thickness": 6, "closed": false, "color": [...] },
//       { "type": "sector", "center": [50, 50], "radius": 40, "from": 0, "to": 45, "color": [...] },
//       { "type": "text", "text": "FIRE", "center": [50, 50], "size": 20, "color": [...] } ] }
// Angles are degrees clockwise from straight up. A polygon is any simple outline, convex or not
// (a concave one is cut into triangles when the picture is read).

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

struct ImDrawList;
struct ImFont;

namespace platform {

class Picture {
 public:
  enum class ShapeKind { Circle, Ring, Rect, Polygon, Line, Sector, Text };
  struct Shape {
    ShapeKind kind = ShapeKind::Circle;
    glm::vec4 color{1};
    std::vector<glm::vec2> points;  // polygon / line points; the centre of circles, sectors, text; rect min, max
    std::vector<std::uint32_t> triangles;  // a concave polygon's triangles (index triples); empty when convex
    float radius = 0;
    float thickness = 1;            // ring and line width, design units
    float rounding = 0;             // rect corners
    float from = 0, to = 360;       // sector, degrees clockwise from up
    bool closed = false;            // line: back to its first point
    std::string text;               // UTF-8
    float textSize = 16;
  };

  // Reads a description; std::runtime_error naming the problem when it is malformed.
  static Picture fromJson(const nlohmann::json& description);

  [[nodiscard]] glm::vec2 size() const { return size_; }
  [[nodiscard]] const std::vector<Shape>& shapes() const { return shapes_; }

  // Draws into rect (window pixels) with a tint multiplied into every colour.
  void draw(ImDrawList& list, ImFont* font, glm::vec2 min, glm::vec2 size, glm::vec4 tint) const;

 private:
  glm::vec2 size_{100, 100};
  std::vector<Shape> shapes_;
};

}  // namespace platform
