/*
 * Reads a small vector picture from JSON and draws it into an ImGui draw list at whatever size is
 * asked for. fromJson() does the checking and the costly work once, including the triangulation of
 * polygons that are not convex, and stores shapes in design units. draw() then maps them to window
 * pixels on each call without changing the picture. Shapes are drawn in list order, so later ones
 * cover earlier ones. Malformed input surfaces as std::runtime_error, with the shape's index where
 * one is at fault.
 */
#include "platform/ui/Picture.h"

#include <imgui.h>

#include <cmath>
#include <stdexcept>

#include "platform/ui/Triangulation.h"

namespace platform {

namespace {

using Json = nlohmann::json;

glm::vec2 vec2Of(const Json& j, const char* what) {
  if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number()) {
    throw std::runtime_error(std::string("\"") + what + "\" must be [x, y]");
  }
  return {j[0].get<float>(), j[1].get<float>()};
}

// White when absent, which leaves the tint passed to draw() unchanged; three numbers mean fully
// opaque.
glm::vec4 colorOf(const Json& shape) {
  if (!shape.contains("color")) return glm::vec4(1);
  const Json& c = shape["color"];
  if (!c.is_array() || (c.size() != 3 && c.size() != 4)) throw std::runtime_error("\"color\" must be [r, g, b] or [r, g, b, a]");
  for (const Json& v : c) {
    if (!v.is_number()) throw std::runtime_error("\"color\" must hold numbers");
  }
  return {c[0].get<float>(), c[1].get<float>(), c[2].get<float>(), c.size() == 4 ? c[3].get<float>() : 1.0f};
}

float numberOf(const Json& shape, const char* key, float fallback) {
  if (!shape.contains(key)) return fallback;
  if (!shape[key].is_number()) throw std::runtime_error(std::string("\"") + key + "\" must be a number");
  return shape[key].get<float>();
}

// Returns a reference into the caller's JSON, which must outlive its use.
const Json& required(const Json& shape, const char* key) {
  if (!shape.contains(key)) throw std::runtime_error(std::string("needs \"") + key + "\"");
  return shape[key];
}

// minimum is the fewest points the shape makes sense with: 3 for a polygon, 2 for a line.
std::vector<glm::vec2> pointsOf(const Json& shape, size_t minimum) {
  const Json& p = required(shape, "points");
  if (!p.is_array() || p.size() < minimum) {
    throw std::runtime_error("\"points\" must list at least " + std::to_string(minimum) + " [x, y]");
  }
  std::vector<glm::vec2> out;
  for (const Json& q : p) out.push_back(vec2Of(q, "points"));
  return out;
}

ImU32 packed(glm::vec4 c) { return ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, c.a)); }

// Degrees clockwise from up → ImGui's radians (clockwise from +x, y down).
float arcAngle(float degrees) { return glm::radians(degrees - 90.0f); }

}  // namespace

Picture Picture::fromJson(const Json& d) {
  if (!d.is_object()) throw std::runtime_error("a picture is an object with \"size\" and \"shapes\"");
  Picture pic;
  if (d.contains("size")) pic.size_ = vec2Of(d["size"], "size");
  // draw() divides by this size, so zero must not get through.
  if (pic.size_.x <= 0 || pic.size_.y <= 0) throw std::runtime_error("\"size\" must be positive");
  const Json& shapes = required(d, "shapes");
  if (!shapes.is_array()) throw std::runtime_error("\"shapes\" must be a list");
  for (size_t i = 0; i < shapes.size(); ++i) {
    const Json& s = shapes[i];
    try {
      if (!s.is_object() || !s.contains("type") || !s["type"].is_string()) throw std::runtime_error("needs a \"type\"");
      const std::string type = s["type"].get<std::string>();
      Shape shape;
      shape.color = colorOf(s);
      if (type == "circle" || type == "ring" || type == "sector") {
        shape.kind = type == "circle" ? ShapeKind::Circle : type == "ring" ? ShapeKind::Ring : ShapeKind::Sector;
        shape.points = {vec2Of(required(s, "center"), "center")};
        shape.radius = numberOf(s, "radius", 0);
        shape.thickness = numberOf(s, "thickness", 1);
        shape.from = numberOf(s, "from", 0);
        // Without "from" and "to" the angles span the full circle.
        shape.to = numberOf(s, "to", 360);
      } else if (type == "rect") {
        shape.kind = ShapeKind::Rect;
        shape.points = {vec2Of(required(s, "min"), "min"), vec2Of(required(s, "max"), "max")};
        shape.rounding = numberOf(s, "rounding", 0);
      } else if (type == "polygon") {
        shape.kind = ShapeKind::Polygon;
        shape.points = pointsOf(s, 3);
        // A convex outline leaves triangles empty, which is how draw() knows it may use ImGui's
        // convex fill.
        if (!isConvex(shape.points)) {
          // Flattens the triangles into one list of point indices, three per triangle, ready to be
          // written as an index buffer.
          for (const Triangle& t : triangulate(shape.points)) shape.triangles.insert(shape.triangles.end(), t.begin(), t.end());
        }
      } else if (type == "line") {
        shape.kind = ShapeKind::Line;
        shape.points = pointsOf(s, 2);
        shape.thickness = numberOf(s, "thickness", 1);
        shape.closed = s.value("closed", false);
      } else if (type == "text") {
        shape.kind = ShapeKind::Text;
        shape.points = {vec2Of(required(s, "center"), "center")};
        const Json& t = required(s, "text");
        if (!t.is_string()) throw std::runtime_error("\"text\" must be a text");
        shape.text = t.get<std::string>();
        shape.textSize = numberOf(s, "size", 16);
      } else {
        throw std::runtime_error("unknown type \"" + type + "\"");
      }
      pic.shapes_.push_back(std::move(shape));
    } catch (const std::runtime_error& e) {
      throw std::runtime_error("shape " + std::to_string(i) + ": " + e.what());
    } catch (const Json::exception& e) {
      throw std::runtime_error("shape " + std::to_string(i) + ": " + e.what());
    }
  }
  return pic;
}

void Picture::draw(ImDrawList& list, ImFont* font, glm::vec2 min, glm::vec2 size, glm::vec4 tint) const {
  const glm::vec2 k = size / size_;          // window pixels per design unit
  // The smaller factor keeps circles round when the target has other proportions: a 100 × 100
  // picture drawn at 200 × 100 has k = (2, 1) and r = 1, so centres spread out sideways while
  // radii stay as they are.
  const float r = std::min(k.x, k.y);        // for radii and widths
  auto at = [&](glm::vec2 p) { return ImVec2(min.x + p.x * k.x, min.y + p.y * k.y); };
  for (const Shape& s : shapes_) {
    const ImU32 col = packed(s.color * tint);
    switch (s.kind) {
      // A segment count of 0 lets ImGui choose one to suit the radius.
      case ShapeKind::Circle: list.AddCircleFilled(at(s.points[0]), s.radius * r, col, 0); break;
      case ShapeKind::Ring: list.AddCircle(at(s.points[0]), s.radius * r, col, 0, s.thickness * r); break;
      case ShapeKind::Rect: list.AddRectFilled(at(s.points[0]), at(s.points[1]), col, s.rounding * r); break;
      case ShapeKind::Polygon: {
        std::vector<ImVec2> pts;
        for (glm::vec2 p : s.points) pts.push_back(at(p));
        if (s.triangles.empty()) {
          list.AddConvexPolyFilled(pts.data(), static_cast<int>(pts.size()), col);
          break;
        }
        // The triangles as they are, then a thin line round the outline for a smooth edge.
        const ImVec2 uv = ImGui::GetFontTexUvWhitePixel();
        const auto base = static_cast<ImDrawIdx>(list._VtxCurrentIdx);
        // The counts reserved must match exactly what the two loops write: three triangles over
        // five points need 9 indices and 5 vertices.
        list.PrimReserve(static_cast<int>(s.triangles.size()), static_cast<int>(pts.size()));
        for (const ImVec2& p : pts) list.PrimWriteVtx(p, uv, col);
        for (std::uint32_t i : s.triangles) list.PrimWriteIdx(static_cast<ImDrawIdx>(base + i));
        list.AddPolyline(pts.data(), static_cast<int>(pts.size()), col, ImDrawFlags_Closed, 1.0f);
        break;
      }
      case ShapeKind::Line: {
        std::vector<ImVec2> pts;
        for (glm::vec2 p : s.points) pts.push_back(at(p));
        // The outline is closed only on request, so a line stays open by default.
        list.AddPolyline(pts.data(), static_cast<int>(pts.size()), col, s.closed ? ImDrawFlags_Closed : 0,
                         s.thickness * r);
        break;
      }
      case ShapeKind::Sector: {
        const ImVec2 c = at(s.points[0]);
        // The centre goes into the path before the arc, so the fill is a wedge and not just the
        // piece cut off by the chord. From 0 to 90, arcAngle() gives -90 to 0 degrees in radians,
        // the upper right quarter.
        list.PathLineTo(c);
        list.PathArcTo(c, s.radius * r, arcAngle(s.from), arcAngle(s.to), 0);
        list.PathFillConvex(col);
        break;
      }
      case ShapeKind::Text: {
        // Without a font the text is skipped and the other shapes are still drawn.
        if (font == nullptr) break;
        const float px = s.textSize * r;
        // Measured at the final pixel size, with a width limit too large to matter and no
        // wrapping, so that half the extent can be taken off to centre the text on its point.
        const ImVec2 extent = font->CalcTextSizeA(px, 1e9f, 0, s.text.c_str());
        const ImVec2 c = at(s.points[0]);
        list.AddText(font, px, ImVec2(c.x - extent.x * 0.5f, c.y - extent.y * 0.5f), col, s.text.c_str());
        break;
      }
    }
  }
}

}  // namespace platform
