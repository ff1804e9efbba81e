// The heightmap: its surface, its recipes and their errors.

#include <gtest/gtest.h>

#include "platform/core/SceneDesc.h"
#include "platform/terrain/Heightmap.h"
#include "support/TempContent.h"

using namespace platform;

namespace {

TEST(Heightmap, HeightFollowsTheTrianglesOfTheMesh) {
  // A 2×2-cell grid, 4 m wide: one raised corner sample.
  std::vector<float> h(9, 0.0f);
  // Samples are stored in rows of three, so (1, 1) is at 1 × 3 + 1 = 4.
  h[4] = 3.0f;  // the centre sample (1, 1) at world (0, 0)
  Heightmap map(4.0f, 3, h);
  EXPECT_FLOAT_EQ(map.height(0, 0), 3.0f);
  EXPECT_FLOAT_EQ(map.height(-2, -2), 0.0f);
  // The cell's corners are 2 m apart, and its diagonal joins (-2, 0) and (0, -2), both at 0. Its
  // middle lies on that line, so the height is 0; blending all four corners would give 0.75.
  EXPECT_FLOAT_EQ(map.height(-1, -1), 0.0f) << "cell (0,0)'s diagonal runs away from the centre";
  EXPECT_FLOAT_EQ(map.height(1, 1), 0.0f);
  // A quarter of a cell from the centre along both axes: 3 × (1 - 0.25 - 0.25) = 1.5.
  EXPECT_FLOAT_EQ(map.height(-0.5f, -0.5f), 1.5f) << "inside the triangle touching the centre";
  EXPECT_FLOAT_EQ(map.height(50, 50), 0.0f) << "clamped outside";

  std::vector<glm::vec3> vertices;
  std::vector<unsigned> indices;
  map.triangles(vertices, indices);
  EXPECT_EQ(vertices.size(), 9u);
  // Two triangles for each of the four cells, three indices each.
  EXPECT_EQ(indices.size(), 2u * 4u * 3u);
  // Every triangle's centroid lies on the surface height() reports.
  for (size_t i = 0; i < indices.size(); i += 3) {
    // A centroid lies inside its triangle, so this fails if the mesh splits a cell along the other
    // diagonal than height() does.
    const glm::vec3 c = (vertices[indices[i]] + vertices[indices[i + 1]] + vertices[indices[i + 2]]) / 3.0f;
    EXPECT_NEAR(map.height(c.x, c.z), c.y, 1e-5f);
    const glm::vec3 n = glm::cross(vertices[indices[i + 1]] - vertices[indices[i]], vertices[indices[i + 2]] - vertices[indices[i]]);
    EXPECT_GT(n.y, 0.0f) << "counter-clockwise seen from above";
  }
}

TEST(Heightmap, RecipeRaisesARimAndFlattensItsPlaces) {
  TerrainRecipe r;
  r.size = 128;
  // 65 samples over 128 m are 2 m apart. x = 20 falls on a sample, while x = 23 lies between those
  // at 22 and 24, so both of these must have been flattened.
  r.resolution = 65;
  r.octaves = {{32, 6}, {8, 1}};
  r.flats = {{{20, -10}, 6, 4, 5.0f}};
  auto map = Heightmap::fromRecipe(r);
  EXPECT_NEAR(map->height(20, -10), 5.0f, 1e-4f);
  EXPECT_NEAR(map->height(23, -10), 5.0f, 1e-4f);
  // The land runs from -64 to 64, so x = 63 is one metre inside the edge.
  EXPECT_GT(map->height(63, 0), map->height(0, 0) + 15.0f) << "the rim rises at the edge";
  auto again = Heightmap::fromRecipe(r);
  EXPECT_EQ(map->samples(), again->samples()) << "a recipe always makes the same land";
}

TEST(Heightmap, LoadingSharesOneMapAndRefusesBadRecipes) {
  test::TempContent content;
  content.write("terrain/hills.json", R"({"size": 64, "resolution": 33, "octaves": [{"wavelength": 16, "amplitude": 3}]})");
  content.write("terrain/bad.json", R"({"size": 64, "resolution": "many"})");
  content.write("terrain/odd.json", R"({"size": 64, "hieght": 3})");
  auto a = Heightmap::load(content.dir(), "hills");
  auto b = Heightmap::load(content.dir(), "hills");
  // The same object, not an equal copy: a second load under the same name shares the first map
  // while it is held.
  EXPECT_EQ(a.get(), b.get());
  EXPECT_EQ(a->resolution(), 33);
  // In order: a value of the wrong type, an unknown key, no such file, and a name that contains a
  // path.
  for (const char* name : {"bad", "odd", "missing", "../hills"}) {
    EXPECT_THROW(Heightmap::load(content.dir(), name), SceneError) << name;
  }
  try {
    // Loaded again because the message matters too: it has to name the file and the misspelt key,
    // so the mistake can be found in the content.
    Heightmap::load(content.dir(), "odd");
  } catch (const SceneError& e) {
    EXPECT_NE(std::string(e.what()).find("odd.json: unknown key \"hieght\""), std::string::npos) << e.what();
  }
}

}  // namespace
