/*
 * Turns a height grid into coloured triangle meshes and into a flat picture seen from above. The
 * mesh builder cuts the grid into tiles, then for each tile and detail level lays two triangles
 * per grid square and hangs a skirt along the four sides. Both outputs take their ground colour
 * from the same function, so the picture agrees with the meshes apart from the light, water and
 * dark rim it adds. Nothing is kept between calls.
 */
#include "platform/render/TerrainMesh.h"

#include <algorithm>
#include <cmath>

#include "platform/terrain/Heightmap.h"

namespace platform {

namespace {

// Mixes a cell's coordinates into a repeatable value from 0 to 1, so rebuilding the same map gives
// the same colour patches. The unsigned casts let negative coordinates and overflowing products
// wrap harmlessly.
float hashNoise(int x, int z) {
  unsigned h = static_cast<unsigned>(x) * 73856093u ^ static_cast<unsigned>(z) * 19349663u;
  h ^= h >> 13;
  h *= 0x5bd1e995u;
  h ^= h >> 15;
  return static_cast<float>(h & 0xFFFFu) / 65535.0f;
}

glm::vec3 lerp3(const glm::vec3& a, const glm::vec3& b, float t) { return a + (b - a) * std::clamp(t, 0.0f, 1.0f); }

}  // namespace

// Picks a colour by height, then lets steepness and snow override it, so the order of the steps
// matters. The variation v is expected in 0 to 1.
glm::vec4 TerrainMesh::color(float above, float slope, float v) {
  const glm::vec3 sandWet(0.62f, 0.56f, 0.42f);
  const glm::vec3 sand(0.86f, 0.79f, 0.58f);
  const glm::vec3 grassLow(0.44f, 0.64f, 0.27f);
  const glm::vec3 grassHigh(0.30f, 0.50f, 0.24f);
  const glm::vec3 rock(0.55f, 0.46f, 0.38f);
  const glm::vec3 snow(0.94f, 0.96f, 0.99f);
  glm::vec3 c;
  if (above < 0.0f) {
    c = sandWet;
  } else if (above < 1.0f) {
    c = sand;
  } else {
    c = lerp3(grassLow, grassHigh, (above - 1.0f) / 22.0f);
    c = lerp3(c, c * glm::vec3(1.08f, 1.05f, 0.8f), v);  // patches of drier grass
  }
  // Rock fades in between slopes 0.7 and 1.0: at 0.85 the result is half rock and half the height
  // colour.
  const float rockiness = std::clamp((slope - 0.7f) / 0.3f, 0.0f, 1.0f);
  c = lerp3(c, rock * (0.82f + 0.3f * v), rockiness);
  // Snow comes last and replaces even rock. The variation moves the snow line between 30 and 34
  // metres, which keeps it from being a level ring.
  if (above > 30.0f + 4.0f * v && slope < 1.1f) c = snow;
  // The brightness factor runs from 0.94 to 1.06, so a channel of snow can pass 1; topDown clamps
  // before it converts to bytes.
  return {c * (0.94f + 0.12f * v), 1.0f};
}

std::vector<TerrainTile> TerrainMesh::build(const Heightmap& map) {
  const int cells = map.resolution() - 1;
  const float cell = map.cellSize();
  const float water = map.waterLevel();
  // Rounds up so a partial tile covers the remainder: 100 cells give (100 + 31) / 32 = 4 tiles,
  // the last only 4 cells wide.
  const int tilesPerSide = std::max(1, (cells + kTileCells - 1) / kTileCells);
  auto world = [&](int ix, int iz) {
    ix = std::clamp(ix, 0, cells);
    iz = std::clamp(iz, 0, cells);
    return glm::vec3(map.originX() + static_cast<float>(ix) * cell, map.sample(ix, iz),
                     map.originZ() + static_cast<float>(iz) * cell);
  };
  std::vector<TerrainTile> tiles;
  for (int tz = 0; tz < tilesPerSide; ++tz) {
    for (int tx = 0; tx < tilesPerSide; ++tx) {
      const int x0 = tx * kTileCells;
      const int z0 = tz * kTileCells;
      const int x1 = std::min(cells, x0 + kTileCells);
      const int z1 = std::min(cells, z0 + kTileCells);
      TerrainTile tile;
      float lo = 1e9f;
      float hi = -1e9f;
      // Both ends are included, as n cells have n + 1 samples; neighbouring tiles share their
      // border samples. Coarser levels use a subset of these, so one height range serves them all.
      for (int z = z0; z <= z1; ++z) {
        for (int x = x0; x <= x1; ++x) {
          lo = std::min(lo, map.sample(x, z));
          hi = std::max(hi, map.sample(x, z));
        }
      }
      const glm::vec3 a = world(x0, z0);
      const glm::vec3 b = world(x1, z1);
      tile.center = {(a.x + b.x) * 0.5f, (lo + hi) * 0.5f, (a.z + b.z) * 0.5f};
      // Half the diagonal of the tile's box, plus a metre of margin.
      tile.radius = 0.5f * glm::length(glm::vec3(b.x - a.x, hi - lo, b.z - a.z)) + 1.0f;
      for (int level = 0; level < kLevels; ++level) {
        const int step = 1 << level;
        MeshData m;
        auto face = [&](const glm::vec3& p, const glm::vec3& q, const glm::vec3& r, int cx, int cz) {
          const glm::vec3 n = glm::normalize(glm::cross(q - p, r - p));
          // Rise over run from the unit normal: n.y = 0.8 gives 0.6 / 0.8 = 0.75. The inner max
          // absorbs rounding below zero, the outer one avoids dividing by zero on a vertical face.
          const float slope = std::sqrt(std::max(0.0f, 1.0f - n.y * n.y)) / std::max(n.y, 1e-3f);
          const float mid = (p.y + q.y + r.y) / 3.0f;
          m.addTriangle(p, q, r, color(mid - water, slope, hashNoise(cx, cz)));
        };
        for (int z = z0; z < z1; z += step) {
          for (int x = x0; x < x1; x += step) {
            // The last step stops at the tile's edge: a tile 5 cells wide at step 4 gets squares
            // of 4 and 1 cells.
            const int xs = std::min(x + step, x1);
            const int zs = std::min(z + step, z1);
            // Split along (x+1, z)–(x, z+1), the heightmap's own diagonal; counter-clockwise from above.
            const glm::vec3 p00 = world(x, z), p10 = world(xs, z), p01 = world(x, zs), p11 = world(xs, zs);
            face(p00, p01, p10, x, z);
            // The offset gives the second triangle its own noise value, so the two halves of a
            // square differ in shade.
            face(p10, p01, p11, x + 7, z + 3);
          }
        }
        // Skirts: walls hanging from each edge, deep enough to hide the step between detail levels.
        const float skirt = 3.0f * static_cast<float>(step) * cell * 0.25f + 1.0f;
        auto wall = [&](const glm::vec3& p, const glm::vec3& q) {
          // Slope 1.0 makes the wall fully rock, or snow once its first corner is more than 32
          // metres above the water.
          const glm::vec4 c = color(p.y - water, 1.0f, 0.5f);
          // Both ways round: the renderer leaves out faces turned away from the eye, and a skirt
          // is seen from either side, depending on which neighbour is the coarser.
          m.addQuad(p, q, q - glm::vec3(0, skirt, 0), p - glm::vec3(0, skirt, 0), c);
          m.addQuad(p - glm::vec3(0, skirt, 0), q - glm::vec3(0, skirt, 0), q, p, c);
        };
        for (int x = x0; x < x1; x += step) {
          const int xs = std::min(x + step, x1);
          wall(world(x, z0), world(xs, z0));
          wall(world(x, z1), world(xs, z1));
        }
        for (int z = z0; z < z1; z += step) {
          const int zs = std::min(z + step, z1);
          wall(world(x0, z), world(x0, zs));
          wall(world(x1, z), world(x1, zs));
        }
        tile.levels.push_back(std::move(m));
      }
      tiles.push_back(std::move(tile));
    }
  }
  return tiles;
}

std::vector<unsigned char> TerrainMesh::topDown(const Heightmap& map, int pixels) {
  std::vector<unsigned char> out(static_cast<size_t>(pixels * pixels * 4));
  const float water = map.waterLevel();
  const glm::vec3 light = glm::normalize(glm::vec3(-0.5f, 1.0f, -0.4f));
  for (int py = 0; py < pixels; ++py) {
    for (int px = 0; px < pixels; ++px) {
      // Samples at pixel centres, hence the half: with 4 pixels the first lies an eighth of the
      // way across the map.
      const float x = map.originX() + (static_cast<float>(px) + 0.5f) / static_cast<float>(pixels) * map.size();
      const float z = map.originZ() + (static_cast<float>(py) + 0.5f) / static_cast<float>(pixels) * map.size();
      const float h = map.height(x, z);
      const glm::vec3 n = map.normal(x, z);
      const float slope = std::sqrt(std::max(0.0f, 1.0f - n.y * n.y)) / std::max(n.y, 1e-3f);
      glm::vec3 c = glm::vec3(color(h - water, slope, 0.5f));
      // Light scales the colour from 0.65 facing away to 1.10 facing the light, so it can pass 1
      // before the clamp below.
      c *= 0.65f + 0.45f * std::max(0.0f, glm::dot(n, light));
      // Water replaces the shaded ground, going from shallow to deep blue over the first 3 metres
      // of depth.
      if (h < water) c = lerp3(glm::vec3(0.30f, 0.62f, 0.78f), glm::vec3(0.12f, 0.36f, 0.6f), (water - h) / 3.0f);
      // The outermost ring is the world's edge; a map read past it repeats this colour.
      if (px == 0 || py == 0 || px == pixels - 1 || py == pixels - 1) c = glm::vec3(0.16f, 0.18f, 0.2f);
      const size_t i = static_cast<size_t>((py * pixels + px) * 4);
      for (int k = 0; k < 3; ++k) out[i + static_cast<size_t>(k)] = static_cast<unsigned char>(std::clamp(c[k], 0.0f, 1.0f) * 255.0f);
      out[i + 3] = 255;
    }
  }
  return out;
}

}  // namespace platform
