#pragma once
// The landscape's height field: one grid of heights that physics collides with, the renderer
// draws and navigation walks on, so all three agree on where the ground is.
//
// A heightmap covers a square of `size` metres centred on the world origin, sampled at
// `resolution` × `resolution` points (so cells are size / (resolution − 1) metres wide). Heights
// are metres above y = 0. Between samples the surface is made of two triangles per cell, split
// along the same diagonal Bullet's heightfield uses (from (x+1, z) to (x, z+1)), so height()
// is exactly the surface bodies rest on.
//
// Heightmaps are made from recipes in content/terrain/<name>.json (see docs/content.md):
// layered noise, a rim of hills so the world has an edge, flattened places for spawn points,
// the home cave and lakes, and a water level.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json_fwd.hpp>

namespace platform {

struct TerrainRecipe;

class Heightmap {
 public:
  // Builds from a recipe; the recipe's numbers are checked (SceneError on nonsense).
  static std::shared_ptr<const Heightmap> fromRecipe(const TerrainRecipe& recipe);
  // Reads content/terrain/<name>.json. Cached: every caller of one name shares one heightmap.
  static std::shared_ptr<const Heightmap> load(const std::filesystem::path& contentDir, const std::string& name);
  // A flat or given grid, for tests and tools.
  Heightmap(float size, int resolution, std::vector<float> heights, float waterLevel = -1000.0f);

  [[nodiscard]] const std::string& name() const { return name_; }
  [[nodiscard]] float size() const { return size_; }              // metres along x and along z
  [[nodiscard]] int resolution() const { return resolution_; }    // samples along each side
  [[nodiscard]] float cellSize() const { return size_ / static_cast<float>(resolution_ - 1); }
  [[nodiscard]] float minHeight() const { return minHeight_; }
  [[nodiscard]] float maxHeight() const { return maxHeight_; }
  // Water surface height in metres; lakes are where the ground lies below it.
  [[nodiscard]] float waterLevel() const { return waterLevel_; }
  // World x and z of the grid's first sample (the north-west corner, -size/2).
  [[nodiscard]] float originX() const { return -size_ * 0.5f; }
  [[nodiscard]] float originZ() const { return -size_ * 0.5f; }

  // The sample at grid point (ix, iz), ix along +x, iz along +z; clamped at the edges.
  [[nodiscard]] float sample(int ix, int iz) const;
  [[nodiscard]] const std::vector<float>& samples() const { return heights_; }  // row-major, z rows
  // Ground height at world (x, z): the triangle surface; clamped to the edge outside the grid.
  [[nodiscard]] float height(float x, float z) const;
  // Upward unit normal of the ground at (x, z).
  [[nodiscard]] glm::vec3 normal(float x, float z) const;
  [[nodiscard]] bool contains(float x, float z) const;

  // The surface as triangles (counter-clockwise seen from above), optionally every `step`-th
  // sample only (a coarser mesh for the renderer's far tiles or the minimap).
  void triangles(std::vector<glm::vec3>& vertices, std::vector<unsigned>& indices, int step = 1) const;

 private:
  Heightmap() = default;
  void computeRange();

  std::string name_;
  float size_ = 0;
  int resolution_ = 0;
  float waterLevel_ = -1000.0f;
  float minHeight_ = 0;
  float maxHeight_ = 0;
  std::vector<float> heights_;
};

// A recipe for a heightmap. All lengths in metres.
struct TerrainRecipe {
  struct Octave {
    float wavelength = 64;  // metres between hills of this layer
    float amplitude = 8;    // metres of rise and fall
  };
  struct Flat {
    glm::vec2 center{0};    // world x, z
    float radius = 10;      // fully flat inside this
    float blend = 10;       // metres over which it eases back into the landscape
    float height = 0;       // ground height there
  };
  std::string name;
  float size = 256;
  int resolution = 129;
  unsigned seed = 1;
  float baseHeight = 6;
  std::vector<Octave> octaves;
  float rimHeight = 30;     // hills raised towards the edge, so the world visibly ends
  float rimWidth = 24;      // metres from the edge over which the rim rises
  float waterLevel = 2;
  std::vector<Flat> flats;

  // Reads a recipe; SceneError naming the file for anything malformed.
  static TerrainRecipe fromJson(const nlohmann::json& j, const std::string& file);
};

}  // namespace platform
