// The batch the renderer draws small meshes in: each mesh moved into the world, tinted, and its
// triangles still pointing at its own vertices.

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/MeshBatch.h"

using namespace platform;

namespace {

void expectNear(const glm::vec3& a, const glm::vec3& b, const char* what) {
  EXPECT_NEAR(a.x, b.x, 1e-5f) << what;
  EXPECT_NEAR(a.y, b.y, 1e-5f) << what;
  EXPECT_NEAR(a.z, b.z, 1e-5f) << what;
}

}  // namespace

TEST(MeshBatch, MovesEachMeshIntoTheWorldAndKeepsItsTrianglesApart) {
  MeshData tri;
  tri.addTriangle({0, 0, 0}, {1, 0, 0}, {0, 0, -1}, {0.5f, 1.0f, 0.25f, 1.0f});  // facing up
  // Turned a quarter about +Y (x → -z), then raised 2 m and moved 5 m along x, scaled twice.
  glm::mat4 model = glm::translate(glm::mat4(1), {5, 2, 0});
  model = glm::rotate(model, glm::radians(90.0f), {0, 1, 0});
  model = glm::scale(model, glm::vec3(2));

  MeshBatch batch;
  batch.add(tri, glm::mat4(1), glm::vec4(1));
  batch.add(tri, model, {0.5f, 0.5f, 2.0f, 0.1f});
  ASSERT_EQ(batch.vertices().size(), 6u);
  ASSERT_EQ(batch.triangleCount(), 2u);
  EXPECT_EQ(batch.indices()[3], 3u) << "the second mesh's triangle uses its own vertices";
  EXPECT_EQ(batch.indices()[5], 5u);

  const MeshBatch::Vertex& moved = batch.vertices()[4];  // (1, 0, 0) of the second copy
  expectNear(moved.position, {5, 2, -2}, "turned, scaled and moved");
  expectNear(glm::normalize(batch.vertices()[3].normal), {0, 1, 0}, "an upward face stays upward");
  EXPECT_FLOAT_EQ(moved.color.r, 0.25f);
  EXPECT_FLOAT_EQ(moved.color.b, 0.5f);
  EXPECT_FLOAT_EQ(moved.color.a, 1.0f) << "the tint's alpha is unused";
  expectNear(batch.vertices()[1].position, {1, 0, 0}, "the first copy stays where it was");

  batch.clear();
  EXPECT_TRUE(batch.empty());
  batch.add(tri, model, glm::vec4(1));
  EXPECT_EQ(batch.indices()[0], 0u) << "a cleared batch starts again at its first vertex";
}
