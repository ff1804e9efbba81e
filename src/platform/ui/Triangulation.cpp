#include "platform/ui/Triangulation.h"

#include <cmath>

namespace platform {

namespace {

float cross(glm::vec2 a, glm::vec2 b) { return a.x * b.y - a.y * b.x; }

// Twice the signed area; positive when the outline runs anticlockwise in a y-up frame.
float doubleArea(std::span<const glm::vec2> p) {
  float a = 0;
  for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) a += cross(p[j], p[i]);
  return a;
}

// p inside or on the triangle abc of orientation `sign`.
bool inTriangle(glm::vec2 p, glm::vec2 a, glm::vec2 b, glm::vec2 c, float sign) {
  return sign * cross(b - a, p - a) >= 0 && sign * cross(c - b, p - b) >= 0 && sign * cross(a - c, p - c) >= 0;
}

}  // namespace

bool isConvex(std::span<const glm::vec2> outline) {
  const size_t n = outline.size();
  if (n < 4) return true;
  float turn = 0;
  for (size_t i = 0; i < n; ++i) {
    const glm::vec2 a = outline[i];
    const glm::vec2 b = outline[(i + 1) % n];
    const glm::vec2 c = outline[(i + 2) % n];
    const float t = cross(b - a, c - b);
    if (t == 0) continue;
    if (turn != 0 && (t > 0) != (turn > 0)) return false;
    turn = t;
  }
  return true;
}

std::vector<Triangle> triangulate(std::span<const glm::vec2> outline) {
  std::vector<Triangle> out;
  // The corners left to cut, without points that repeat their predecessor.
  std::vector<std::uint32_t> left;
  for (std::uint32_t i = 0; i < outline.size(); ++i) {
    if (left.empty() || outline[i] != outline[left.back()]) left.push_back(i);
  }
  while (left.size() > 1 && outline[left.front()] == outline[left.back()]) left.pop_back();
  if (left.size() < 3) return out;
  std::vector<glm::vec2> kept;
  for (std::uint32_t i : left) kept.push_back(outline[i]);
  const float area2 = doubleArea(kept);
  // Lengths are those of the outline's own units; the tolerance scales with its size.
  const float tolerance = std::fabs(area2) * 1e-7f;
  if (std::fabs(area2) <= 0) return out;
  const float sign = area2 > 0 ? 1.0f : -1.0f;

  size_t sinceCut = 0;  // corners tried since the last cut: a whole round without one means no ear
  size_t i = 0;
  while (left.size() > 3) {
    const size_t n = left.size();
    const std::uint32_t ia = left[(i + n - 1) % n], ib = left[i % n], ic = left[(i + 1) % n];
    const glm::vec2 a = outline[ia], b = outline[ib], c = outline[ic];
    const float turn = sign * cross(b - a, c - b);
    bool cut = false;
    if (std::fabs(turn) <= tolerance) {
      // A straight corner (or a spike back along itself) holds no area: drop it.
      left.erase(left.begin() + static_cast<long>(i % n));
      cut = true;
    } else if (turn > 0) {
      bool ear = true;
      for (std::uint32_t k : left) {
        if (k == ia || k == ib || k == ic) continue;
        const glm::vec2 p = outline[k];
        if (p == a || p == c) continue;  // the outline touching itself at a corner
        if (inTriangle(p, a, b, c, sign)) {
          ear = false;
          break;
        }
      }
      if (ear) {
        out.push_back({ia, ib, ic});
        left.erase(left.begin() + static_cast<long>(i % n));
        cut = true;
      }
    }
    if (cut) {
      sinceCut = 0;
      i = (i + left.size() - 1) % left.size();  // look at the corner before again: it changed
      continue;
    }
    if (++sinceCut > n) {
      // No ear in a whole round: the outline crosses itself. Fill the rest as a fan.
      for (size_t k = 1; k + 1 < left.size(); ++k) out.push_back({left[0], left[k], left[k + 1]});
      return out;
    }
    i = (i + 1) % n;
  }
  const glm::vec2 a = outline[left[0]], b = outline[left[1]], c = outline[left[2]];
  if (std::fabs(cross(b - a, c - b)) > tolerance) out.push_back({left[0], left[1], left[2]});
  return out;
}

}  // namespace platform
