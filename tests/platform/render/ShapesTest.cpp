// Procedural shapes and the terrain's colours.

#include <gtest/gtest.h>

#include "platform/render/Shapes.h"
#include "platform/render/TerrainMesh.h"
#include "platform/terrain/Heightmap.h"

using namespace platform;

namespace {

// Six times the signed volume: positive when the faces wind counter-clockwise seen from outside.
double signedVolume(const MeshData& m) {
  double v = 0;
  // Testing i + 2 against the size, rather than i against size - 2, keeps the unsigned arithmetic
  // from wrapping on an empty mesh.
  for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
    const glm::dvec3 a = m.positions[m.indices[i]], b = m.positions[m.indices[i + 1]], c = m.positions[m.indices[i + 2]];
    // Each triangle forms a tetrahedron with the origin, and this product is six times its signed
    // volume. Over a closed surface the parts outside the solid cancel, wherever the origin lies.
    // The 2 x 3 x 4 box sums to 144, which the caller divides by 6 to get 24.
    v += glm::dot(a, glm::cross(b, c));
  }
  return v;
}

TEST(Shapes, EveryNamedShapeIsAWellFormedMesh) {
  for (const std::string& name : shapes::names()) {
    const auto mesh = shapes::named(name);
    ASSERT_NE(mesh, nullptr) << name;
    EXPECT_FALSE(mesh->empty()) << name;
    EXPECT_EQ(mesh->normals.size(), mesh->positions.size()) << name;
    EXPECT_EQ(mesh->colors.size(), mesh->positions.size()) << name;
    for (std::uint32_t i : mesh->indices) ASSERT_LT(i, mesh->positions.size()) << name;
    for (const glm::vec3& n : mesh->normals) ASSERT_NEAR(glm::length(n), 1.0f, 1e-3f) << name;
    // Compares the pointers, not the contents: an equal copy would fail.
    EXPECT_EQ(shapes::named(name), mesh) << name << " is built once and shared";
  }
  EXPECT_EQ(shapes::named("teapot"), nullptr);
}

TEST(Shapes, ClosedPrimitivesFaceOutwards) {
  const glm::vec4 c(1.0f);
  const struct {
    const char* what;
    MeshData mesh;
    double volume;  // the solid's true volume
  } cases[] = {
      {"box", shapes::box({2, 3, 4}, c), 24.0},
      {"prism", shapes::prism(64, 1, 1, 2, c), 2 * 3.14159},
      {"cone", shapes::prism(64, 1, 0, 3, c), 3.14159},
      {"ball", shapes::ball(1, 2, c), 4.18879},
  };
  // Flat facets only approximate the round solids, hence the 5 percent margin. A mesh wound inside
  // out gives a negative volume and fails however exact its size.
  for (const auto& k : cases) EXPECT_NEAR(signedVolume(k.mesh) / 6.0, k.volume, k.volume * 0.05) << k.what;
}

TEST(TerrainMesh, GroundColourFollowsHeightAndSlope) {
  // Sand and grass differ only in the first argument, the height, and grass and rock only in the
  // second, the slope, so each pair tests one influence alone.
  const glm::vec4 sand = TerrainMesh::color(0.5f, 0.1f, 0.5f);
  const glm::vec4 grass = TerrainMesh::color(6.0f, 0.1f, 0.5f);
  const glm::vec4 rock = TerrainMesh::color(6.0f, 1.5f, 0.5f);
  const glm::vec4 snow = TerrainMesh::color(40.0f, 0.3f, 0.5f);
  EXPECT_GT(sand.r, sand.b + 0.15f) << "sand by the water is warm";
  EXPECT_GT(grass.g, grass.r + 0.1f) << "meadows are green";
  EXPECT_LT(std::abs(rock.r - rock.g), 0.12f) << "steep slopes are rock, not grass";
  EXPECT_GT(snow.r + snow.g + snow.b, 2.6f) << "high tops are white";
}

TEST(TerrainMesh, TilesCoverTheMapAtEachDetailLevel) {
  // 65 samples a side make 64 cells, so two tiles of 32 each way. Equal heights keep the whole
  // surface level, which the count of upward normals below relies on.
  std::vector<float> h(65 * 65, 3.0f);
  const Heightmap map(128.0f, 65, h, 1.0f);
  const auto tiles = TerrainMesh::build(map);
  ASSERT_EQ(tiles.size(), 4u);  // 64 cells, 32 per tile
  for (const TerrainTile& t : tiles) {
    ASSERT_EQ(t.levels.size(), static_cast<size_t>(TerrainMesh::kLevels));
    for (size_t l = 1; l < t.levels.size(); ++l) EXPECT_LT(t.levels[l].triangleCount(), t.levels[l - 1].triangleCount());
    // The surface (skirts aside) of the finest level: two triangles a cell, facing up.
    size_t up = 0;
    for (const glm::vec3& n : t.levels[0].normals) up += n.y > 0.99f;
    // Counts vertices, not triangles: 32 x 32 cells x 2 triangles x 3 corners = 6144, so triangles
    // must not share vertices.
    EXPECT_EQ(up, 32u * 32u * 2u * 3u);
  }
}

}  // namespace
