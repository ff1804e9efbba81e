// Concave outlines cut into triangles that cover exactly the outline's area.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/ui/Triangulation.h"

using platform::Triangle;

namespace {

struct Outline {
  std::string name;
  std::vector<glm::vec2> points;
};

// Twice the signed area of the triangle spanned by a and b; the sign tells which way b turns from
// a.
float cross(glm::vec2 a, glm::vec2 b) { return a.x * b.y - a.y * b.x; }

// Even-odd rule: p inside the closed outline.
bool insideOutline(glm::vec2 p, const std::vector<glm::vec2>& o) {
  bool in = false;
  for (size_t i = 0, j = o.size() - 1; i < o.size(); j = i++) {
    // One end must be above p.y and the other not, so a corner shared by two edges is not counted
    // twice, and a level edge is skipped before the division by its zero height.
    if ((o[i].y > p.y) != (o[j].y > p.y) && p.x < (o[j].x - o[i].x) * (p.y - o[i].y) / (o[j].y - o[i].y) + o[i].x) in = !in;
  }
  return in;
}

bool insideTriangle(glm::vec2 p, glm::vec2 a, glm::vec2 b, glm::vec2 c) {
  const float d1 = cross(b - a, p - a), d2 = cross(c - b, p - b), d3 = cross(a - c, p - c);
  // Accepts either winding. A point on an edge gives a zero and counts as outside.
  return (d1 > 0 && d2 > 0 && d3 > 0) || (d1 < 0 && d2 < 0 && d3 < 0);
}

std::vector<glm::vec2> reversed(std::vector<glm::vec2> p) { return {p.rbegin(), p.rend()}; }

const std::vector<glm::vec2> kChevron{{40, 30}, {52, 24}, {64, 30}, {52, 27}};  // the loading screen's bird
const std::vector<glm::vec2> kDragon{{10, 60}, {30, 40}, {45, 45}, {50, 20}, {60, 42}, {80, 10}, {75, 45},
                                     {95, 55}, {70, 60}, {60, 75}, {50, 62}, {30, 70}};

// Has to follow kChevron and kDragon, which it copies during initialisation. The square must stay
// first, because the convexity test takes it by index.
const Outline kOutlines[] = {
    {"square", {{0, 0}, {10, 0}, {10, 10}, {0, 10}}},
    {"bird chevron", kChevron},
    {"bird chevron, other winding", reversed(kChevron)},
    {"L", {{0, 0}, {6, 0}, {6, 2}, {2, 2}, {2, 8}, {0, 8}}},
    {"U with straight runs", {{0, 0}, {3, 0}, {6, 0}, {6, 9}, {4, 9}, {4, 3}, {2, 3}, {2, 9}, {0, 9}}},
    {"star", {{50, 0}, {61, 35}, {98, 35}, {68, 57}, {79, 91}, {50, 70}, {21, 91}, {32, 57}, {2, 35}, {39, 35}}},
    {"comb", {{0, 0}, {10, 0}, {10, 6}, {9, 6}, {8, 2}, {7, 6}, {6, 2}, {5, 6}, {4, 2}, {3, 6}, {2, 2}, {1, 6}, {0, 6}}},
    {"dragon", kDragon},
    {"dragon, other winding", reversed(kDragon)},
    {"repeated point", {{0, 0}, {4, 0}, {4, 0}, {4, 4}, {2, 1}, {0, 4}, {0, 0}}},
};

TEST(Triangulation, EveryOutlineIsCoveredOnceInsideAndNowhereOutside) {
  for (const Outline& o : kOutlines) {
    SCOPED_TRACE(o.name);
    const std::vector<Triangle> tris = platform::triangulate(o.points);
    ASSERT_FALSE(tris.empty());
    float area = 0;
    // The shoelace sum gives twice the area, signed by winding: the 10 × 10 square adds 0 + 0 +
    // 100 + 100 = 200.
    for (size_t i = 0, j = o.points.size() - 1; i < o.points.size(); j = i++) area += cross(o.points[j], o.points[i]);
    float covered = 0;
    // Also doubled, so the two sums compare without halving. Taking each triangle's absolute value
    // keeps opposite windings from cancelling out.
    for (const Triangle& t : tris) covered += std::fabs(cross(o.points[t[1]] - o.points[t[0]], o.points[t[2]] - o.points[t[0]]));
    EXPECT_NEAR(covered, std::fabs(area), std::fabs(area) * 1e-5f);
    // Sample a grid offset so that no sample falls on an edge.
    glm::vec2 lo(1e9f), hi(-1e9f);
    for (glm::vec2 p : o.points) {
      lo = glm::min(lo, p);
      hi = glm::max(hi, p);
    }
    int wrong = 0;
    for (int y = 0; y < 97; ++y) {
      for (int x = 0; x < 97; ++x) {
        // The fractions run from just above 0 to just below 1, so the samples spread over the
        // outline's bounding box without touching its border.
        const glm::vec2 p = lo + (hi - lo) * glm::vec2((x + 0.3719f) / 97, (y + 0.6143f) / 97);
        int hits = 0;
        for (const Triangle& t : tris) hits += insideTriangle(p, o.points[t[0]], o.points[t[1]], o.points[t[2]]) ? 1 : 0;
        // Equal areas alone could hide an overlap that makes up for a gap. Counting hits shows
        // both: 2 inside is an overlap, 0 inside a gap, and 1 outside a spill.
        if (hits != (insideOutline(p, o.points) ? 1 : 0)) ++wrong;
      }
    }
    EXPECT_EQ(wrong, 0);
  }
}

// Covers too few points, three points on one line, and one point repeated.
TEST(Triangulation, OutlinesWithoutAreaGiveNoTriangles) {
  EXPECT_TRUE(platform::triangulate(std::vector<glm::vec2>{{0, 0}, {5, 5}}).empty());
  EXPECT_TRUE(platform::triangulate(std::vector<glm::vec2>{{0, 0}, {5, 5}, {10, 10}}).empty());
  EXPECT_TRUE(platform::triangulate(std::vector<glm::vec2>{{1, 1}, {1, 1}, {1, 1}, {1, 1}}).empty());
}

TEST(Triangulation, ConvexityIsToldByTheTurnsOfTheCorners) {
  EXPECT_TRUE(platform::isConvex(kOutlines[0].points));
  EXPECT_TRUE(platform::isConvex(reversed(kOutlines[0].points)));
  // The chevron turns by +144 at (52, 24) but by -72 at (52, 27); turns of both signs mean a
  // concave outline. The reversed square above flips every sign together and so stays convex.
  EXPECT_FALSE(platform::isConvex(kChevron));
  EXPECT_FALSE(platform::isConvex(kDragon));
}

}  // namespace
