#include "platform/render/Renderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/render/Billboard.h"
#include "platform/render/Camera.h"
#include "platform/render/CameraBrain.h"
#include "platform/render/Culling.h"
#include "platform/render/Display.h"
#include "platform/render/Gl.h"
#include "platform/render/MeshBatch.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/MiniMap.h"
#include "platform/render/MiniMapItem.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/ShaderProgram.h"
#include "platform/render/Shaders.h"
#include "platform/render/Shapes.h"
#include "platform/render/TerrainMesh.h"
#include "platform/render/Vegetation.h"
#include "platform/terrain/Terrain.h"

// A tiny vector font for labels in the world (stb's header-only easy font).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wold-style-cast"
#pragma GCC diagnostic ignored "-Wsign-conversion"
#pragma GCC diagnostic ignored "-Wcast-align"
#include <stb/stb_easy_font.h>
#pragma GCC diagnostic pop

namespace platform {

namespace {

constexpr float kFontCapHeight = 7;        // easy-font units from the top of a capital to its foot

constexpr int kMinimapPixels = 256;        // side of the minimap's terrain picture
constexpr float kLodNear = 45;             // metres to a tile's edge below which it is drawn finest
constexpr float kLodFar = 110;            // ... and beyond which coarsest
constexpr int kVegetationKinds = 4;
constexpr float kPlantFarDistance = 50;    // metres to a batch's edge beyond which plants are drawn simpler
constexpr float kPlantCell = 32;           // metres along the side of the square a batch of plants covers
constexpr float kPlantReach = 9;           // metres a plant reaches from its foot (the tallest tree, with sway)
constexpr float kFoliageCut = 2.2f;        // metres round the line from the eye to what it films where plants are thinned
constexpr int kInstanceFloats = 8;         // a plant instance: position, scale, cos and sin of its yaw, sin and cos of its sway phase
constexpr float kSwayRate = 1.7f;          // radians a second the wind's sway turns through
constexpr float kWaveHeight = 0.1f;        // metres the water's waves rise above its level (the shader's 0.06, and some)

// A mesh uploaded once: interleaved position, normal, colour.
struct GpuMesh {
  GLuint vao = 0;
  GLuint vbo = 0;
  GLuint ibo = 0;
  GLsizei indexCount = 0;
  float radius = 0;                       // bounding sphere about the mesh's origin
  std::weak_ptr<const MeshData> source;   // empty for meshes the renderer owns itself
};

void uploadMesh(GpuMesh& g, const MeshData& m) {
  std::vector<float> data;
  data.reserve(m.positions.size() * 10);
  for (size_t i = 0; i < m.positions.size(); ++i) {
    const glm::vec3& p = m.positions[i];
    const glm::vec3& n = m.normals[i];
    const glm::vec4& c = m.colors[i];
    data.insert(data.end(), {p.x, p.y, p.z, n.x, n.y, n.z, c.r, c.g, c.b, c.a});
  }
  glGenVertexArrays(1, &g.vao);
  glBindVertexArray(g.vao);
  glGenBuffers(1, &g.vbo);
  glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(), GL_STATIC_DRAW);
  constexpr GLsizei stride = 10 * sizeof(float);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(6 * sizeof(float)));
  glGenBuffers(1, &g.ibo);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.indices.size() * sizeof(std::uint32_t)),
               m.indices.data(), GL_STATIC_DRAW);
  glBindVertexArray(0);
  g.indexCount = static_cast<GLsizei>(m.indices.size());
  g.radius = m.boundingRadius();
}

void freeMesh(GpuMesh& g) {
  glDeleteVertexArrays(1, &g.vao);
  glDeleteBuffers(1, &g.vbo);
  glDeleteBuffers(1, &g.ibo);
  g = {};
}

// One kind of plant or rock in one terrain tile, drawn instanced.
struct InstanceBatch {
  std::array<GLuint, 2> vao{};  // the near and the far mesh, sharing the instances
  GLuint instances = 0;  // buffer of (x, y, z, scale, cos yaw, sin yaw, sway phase)
  GLsizei count = 0;
  int kind = 0;
  glm::vec3 center{0};
  float radius = 0;
};

struct FlatVertex {
  glm::vec3 position;
  glm::vec4 color;
  glm::vec2 uv;
};

// Whether a sphere comes within `reach` of the segment from a to b.
bool nearSegment(const glm::vec3& centre, float reach, const glm::vec3& a, const glm::vec3& b) {
  const glm::vec3 ab = b - a;
  const float t = std::clamp(glm::dot(centre - a, ab) / std::max(glm::dot(ab, ab), 1e-6f), 0.0f, 1.0f);
  return glm::distance(centre, a + ab * t) < reach;
}

glm::vec3 fromSettings(const Settings& s, const std::string& key, const glm::vec3& fallback) {
  return {s.getFloat(key + ".r", fallback.r), s.getFloat(key + ".g", fallback.g), s.getFloat(key + ".b", fallback.b)};
}

}  // namespace

struct Renderer::Impl {
  Display& display;
  ShaderProgram solid;   // meshes and terrain, never discarding: depth is tested before shading
  ShaderProgram plants;  // the same for instanced plants
  ShaderProgram lit;     // instanced plants thinned near the line to what the camera films
  ShaderProgram water;
  ShaderProgram sky;
  ShaderProgram flat;      // plain coloured quads
  ShaderProgram sprites;   // round, soft-edged quads: particles
  ShaderProgram textured;  // the minimap's picture
  // A software rasteriser (Mesa's llvmpipe) draws what it was handed on its own threads once it
  // is flushed, while this thread goes on to the next part of the frame. Each flush costs it
  // another pass over the screen's tiles, so the frame is flushed early only while those threads
  // would otherwise stand idle: once the frame before is drawn (when it is still being drawn,
  // they have work, and the frame is flushed whole at its end). A tiled GPU would store and
  // reload its tiles at every flush: other drivers are never flushed early.
  bool flushEarly = false;
  GLsync previousFrameDrawn = nullptr;  // the fence after the last frame's drawing, overlays and all
  GLuint emptyVao = 0;
  GLuint flatVao = 0;
  GLuint flatVbo = 0;
  FrameStats stats;

  // Light and look.
  bool lookRead = false;
  glm::vec3 sunDir{0.4f, 0.8f, 0.3f};
  glm::vec3 sunColor{1.0f, 0.95f, 0.85f};
  glm::vec3 skyAmbient{0.38f, 0.45f, 0.58f};
  glm::vec3 groundAmbient{0.22f, 0.2f, 0.17f};
  glm::vec3 zenith{0.24f, 0.47f, 0.82f};
  glm::vec3 horizon{0.72f, 0.84f, 0.94f};
  float fogDensity = 0.0034f;
  CullDistances cull;
  // This frame's effect light (the strongest light-casting particle effect in view).
  glm::vec3 effectLightPos{0.0f};
  glm::vec3 effectLightColor{0.0f};
  float effectLightRange = 1;

  // The terrain, its water, vegetation and minimap picture, for one heightmap.
  std::weak_ptr<const Heightmap> builtFor;
  const Vegetation* vegetationFor = nullptr;
  std::vector<TerrainTile> tileInfo;
  std::vector<std::array<GpuMesh, TerrainMesh::kLevels>> tiles;
  GpuMesh waterMesh;
  GLuint minimapTexture = 0;
  std::array<std::array<GpuMesh, 2>, kVegetationKinds> plantMeshes;  // near, far
  std::vector<InstanceBatch> batches;
  std::vector<std::pair<float, const InstanceBatch*>> visibleBatches;  // this frame's, by distance to the nearest edge
  std::vector<std::pair<float, size_t>> visibleTiles;                    // this frame's, by distance to the bounding sphere

  std::unordered_map<const MeshData*, GpuMesh> meshes;
  // This frame's mesh renderers in view, nearest first, and the small ones' batch.
  struct VisibleMesh {
    float distance;
    const MeshRenderer* renderer;
    const GpuMesh* gpu;
    glm::mat4 model;
  };
  std::vector<VisibleMesh> visibleMeshes;
  MeshBatch meshBatch;
  GLuint batchVao = 0;
  GLuint batchVbo = 0;
  GLuint batchIbo = 0;
  std::vector<FlatVertex> flatScratch;
  glm::mat4 viewProj{1.0f};
  glm::ivec2 viewport{1, 1};
  int frame = 0;

  explicit Impl(Display& d) : display(d) {
    const std::string version = d.glslVersion();
    const auto* rendererName = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    flushEarly = rendererName != nullptr && std::strstr(rendererName, "llvmpipe") != nullptr;
    const auto variant = [&](const char* defines, const char* name) {
      const std::string vertex = std::string(defines) + shaders::kLitVertex;
      const std::string fragment = std::string(defines) + shaders::kLitFragment;
      return ShaderProgram(version, vertex.c_str(), fragment.c_str(), name);
    };
    solid = variant("#define EMBERWING_SOLID\n", "solid");
    plants = variant("#define EMBERWING_SOLID\n#define EMBERWING_INSTANCED\n", "plants");
    lit = variant("#define EMBERWING_INSTANCED\n", "lit");
    water = ShaderProgram(version, shaders::kWaterVertex, shaders::kWaterFragment, "water");
    sky = ShaderProgram(version, shaders::kSkyVertex, shaders::kSkyFragment, "sky");
    const auto flatVariant = [&](const char* defines, const char* name) {
      const std::string fragment = std::string(defines) + shaders::kFlatFragment;
      return ShaderProgram(version, shaders::kFlatVertex, fragment.c_str(), name);
    };
    flat = flatVariant("", "flat");
    sprites = flatVariant("#define EMBERWING_SPRITE\n", "sprites");
    textured = flatVariant("#define EMBERWING_TEXTURED\n", "textured");
    glGenVertexArrays(1, &emptyVao);
    glGenVertexArrays(1, &flatVao);
    glGenBuffers(1, &flatVbo);
    glBindVertexArray(flatVao);
    glBindBuffer(GL_ARRAY_BUFFER, flatVbo);
    constexpr GLsizei stride = sizeof(FlatVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(FlatVertex, color)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(FlatVertex, uv)));
    glGenVertexArrays(1, &batchVao);
    glGenBuffers(1, &batchVbo);
    glGenBuffers(1, &batchIbo);
    glBindVertexArray(batchVao);
    glBindBuffer(GL_ARRAY_BUFFER, batchVbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, batchIbo);
    static_assert(sizeof(MeshBatch::Vertex) == 10 * sizeof(float), "laid out as uploaded meshes are");
    constexpr GLsizei meshStride = sizeof(MeshBatch::Vertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, meshStride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, meshStride, reinterpret_cast<void*>(offsetof(MeshBatch::Vertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, meshStride, reinterpret_cast<void*>(offsetof(MeshBatch::Vertex, color)));
    glBindVertexArray(0);
    const std::array<std::array<const char*, 2>, kVegetationKinds> names{
        {{"pine", "pine_far"}, {"broadleaf", "broadleaf_far"}, {"rock", "rock_far"}, {"grass", "grass"}}};
    for (size_t k = 0; k < names.size(); ++k) {
      for (size_t l = 0; l < 2; ++l) uploadMesh(plantMeshes[k][l], *shapes::named(names[k][l]));
    }
  }

  ~Impl() {
    if (previousFrameDrawn != nullptr) glDeleteSync(previousFrameDrawn);
    dropTerrain();
    for (auto& [ptr, g] : meshes) freeMesh(g);
    for (auto& pair : plantMeshes) {
      for (GpuMesh& g : pair) freeMesh(g);
    }
    glDeleteVertexArrays(1, &emptyVao);
    glDeleteVertexArrays(1, &flatVao);
    glDeleteBuffers(1, &flatVbo);
    glDeleteVertexArrays(1, &batchVao);
    glDeleteBuffers(1, &batchVbo);
    glDeleteBuffers(1, &batchIbo);
  }
  Impl(const Impl&) = delete;
  Impl& operator=(const Impl&) = delete;

  void readLook(const Settings& s) {
    lookRead = true;
    const float elevation = glm::radians(s.getFloat("render.sunElevation", 38));
    const float azimuth = glm::radians(s.getFloat("render.sunAzimuth", 215));
    sunDir = glm::normalize(glm::vec3(std::sin(azimuth) * std::cos(elevation), std::sin(elevation),
                                      -std::cos(azimuth) * std::cos(elevation)));
    fogDensity = s.getFloat("render.fogDensity", fogDensity);
    zenith = fromSettings(s, "render.zenith", zenith);
    horizon = fromSettings(s, "render.horizon", horizon);
    sunColor = fromSettings(s, "render.sunColor", sunColor);
    cull = CullDistances::fromSettings(s);
  }

  void dropTerrain() {
    for (auto& levels : tiles) {
      for (GpuMesh& g : levels) freeMesh(g);
    }
    tiles.clear();
    tileInfo.clear();
    if (waterMesh.vao != 0) freeMesh(waterMesh);
    if (minimapTexture != 0) glDeleteTextures(1, &minimapTexture);
    minimapTexture = 0;
    for (InstanceBatch& b : batches) {
      glDeleteVertexArrays(2, b.vao.data());
      glDeleteBuffers(1, &b.instances);
    }
    batches.clear();
    vegetationFor = nullptr;
  }

  void buildTerrain(const std::shared_ptr<const Heightmap>& map) {
    dropTerrain();
    builtFor = map;
    if (!map) return;
    tileInfo = TerrainMesh::build(*map);
    for (TerrainTile& t : tileInfo) {
      std::array<GpuMesh, TerrainMesh::kLevels> levels;
      for (size_t l = 0; l < levels.size(); ++l) uploadMesh(levels[l], t.levels[l]);
      t.levels.clear();  // on the GPU now
      tiles.push_back(levels);
    }
    if (map->waterLevel() > map->minHeight()) {
      // A grid, so the waves have vertices to move; reaching past the edges to the horizon.
      // Squares of the map where the ground stands above the waves everywhere are left out: they
      // would only be hidden by the ground, pixel by pixel.
      MeshData w;
      const float extent = map->size() * 1.5f;
      constexpr int n = 24;
      const float y = map->waterLevel();
      const auto dry = [&](float x0, float z0, float x1, float z1) {
        if (x0 < map->originX() || z0 < map->originZ() || x1 > map->originX() + map->size() ||
            z1 > map->originZ() + map->size()) {
          return false;
        }
        const auto index = [&](float at, float origin) { return static_cast<int>(std::floor((at - origin) / map->cellSize())); };
        for (int iz = index(z0, map->originZ()); iz <= index(z1, map->originZ()) + 1; ++iz) {
          for (int ix = index(x0, map->originX()); ix <= index(x1, map->originX()) + 1; ++ix) {
            if (map->sample(ix, iz) < y + kWaveHeight) return false;
          }
        }
        return true;
      };
      for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
          const float x0 = -extent + 2 * extent * static_cast<float>(i) / n;
          const float x1 = -extent + 2 * extent * static_cast<float>(i + 1) / n;
          const float z0 = -extent + 2 * extent * static_cast<float>(j) / n;
          const float z1 = -extent + 2 * extent * static_cast<float>(j + 1) / n;
          if (dry(x0, z0, x1, z1)) continue;
          w.addQuad({x0, y, z1}, {x1, y, z1}, {x1, y, z0}, {x0, y, z0}, glm::vec4(1));
        }
      }
      if (!w.empty()) uploadMesh(waterMesh, w);
    }
    const std::vector<unsigned char> picture = TerrainMesh::topDown(*map, kMinimapPixels);
    glGenTextures(1, &minimapTexture);
    glBindTexture(GL_TEXTURE_2D, minimapTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kMinimapPixels, kMinimapPixels, 0, GL_RGBA, GL_UNSIGNED_BYTE, picture.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  }

  void buildVegetation(const Vegetation* veg) {
    for (InstanceBatch& b : batches) {
      glDeleteVertexArrays(2, b.vao.data());
      glDeleteBuffers(1, &b.instances);
    }
    batches.clear();
    vegetationFor = veg;
    const std::shared_ptr<const Heightmap> ground = builtFor.lock();
    if (veg == nullptr || tileInfo.empty() || !ground) return;
    // Group the instances in square cells by kind, so far and unseen cells are skipped whole.
    const Heightmap& map = *ground;
    const int side = std::max(1, static_cast<int>(std::ceil(map.size() / kPlantCell)));
    std::vector<std::array<std::vector<const Vegetation::Instance*>, kVegetationKinds>> groups(static_cast<size_t>(side * side));
    for (const Vegetation::Instance& inst : veg->instances()) {
      const int cx = std::clamp(static_cast<int>((inst.position.x - map.originX()) / kPlantCell), 0, side - 1);
      const int cz = std::clamp(static_cast<int>((inst.position.z - map.originZ()) / kPlantCell), 0, side - 1);
      groups[static_cast<size_t>(cz * side + cx)][static_cast<size_t>(inst.kind)].push_back(&inst);
    }
    for (size_t t = 0; t < groups.size(); ++t) {
      for (int k = 0; k < kVegetationKinds; ++k) {
        const auto& members = groups[t][static_cast<size_t>(k)];
        if (members.empty()) continue;
        std::vector<float> data;
        data.reserve(members.size() * kInstanceFloats);
        glm::vec3 lo(1e30f);
        glm::vec3 hi(-1e30f);
        for (const Vegetation::Instance* inst : members) {
          // The turn's cosine and sine and the sway phase's sine and cosine, worked out once here, not per vertex.
          const float phase = inst->position.x * 0.37f + inst->position.z * 0.23f;
          data.insert(data.end(), {inst->position.x, inst->position.y, inst->position.z, inst->scale, std::cos(inst->yaw),
                                   std::sin(inst->yaw), std::sin(phase), std::cos(phase)});
          lo = glm::min(lo, inst->position);
          hi = glm::max(hi, inst->position);
        }
        InstanceBatch b;
        b.kind = k;
        b.count = static_cast<GLsizei>(members.size());
        b.center = (lo + hi) * 0.5f;
        b.radius = glm::distance(lo, hi) * 0.5f + kPlantReach;
        glGenBuffers(1, &b.instances);
        glBindBuffer(GL_ARRAY_BUFFER, b.instances);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(), GL_STATIC_DRAW);
        glGenVertexArrays(2, b.vao.data());
        for (size_t l = 0; l < 2; ++l) {
          const GpuMesh& mesh = plantMeshes[static_cast<size_t>(k)][l];
          glBindVertexArray(b.vao[l]);
          glBindBuffer(GL_ARRAY_BUFFER, mesh.vbo);
          constexpr GLsizei stride = 10 * sizeof(float);
          glEnableVertexAttribArray(0);
          glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
          glEnableVertexAttribArray(1);
          glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
          glEnableVertexAttribArray(2);
          glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(6 * sizeof(float)));
          glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.ibo);
          glBindBuffer(GL_ARRAY_BUFFER, b.instances);
          glEnableVertexAttribArray(3);
          glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, kInstanceFloats * sizeof(float), nullptr);
          glVertexAttribDivisor(3, 1);
          glEnableVertexAttribArray(4);
          glVertexAttribPointer(4, 4, GL_FLOAT, GL_FALSE, kInstanceFloats * sizeof(float), reinterpret_cast<void*>(4 * sizeof(float)));
          glVertexAttribDivisor(4, 1);
        }
        glBindVertexArray(0);
        batches.push_back(b);
      }
    }
  }

  // A mesh renderer's mesh as known to the renderer: its bounding radius, and its own buffers
  // when it is too big for the batch (small ones have none: vao 0).
  GpuMesh& gpuMesh(const std::shared_ptr<const MeshData>& mesh) {
    auto it = meshes.find(mesh.get());
    if (it != meshes.end()) {
      if (!it->second.source.expired()) return it->second;
      freeMesh(it->second);  // a new mesh at the address of one that is gone
      meshes.erase(it);
    }
    GpuMesh g;
    if (mesh->vertexCount() > MeshBatch::kMaxMeshVertices) {
      uploadMesh(g, *mesh);
    } else {
      g.indexCount = static_cast<GLsizei>(mesh->indices.size());
      g.radius = mesh->boundingRadius();
    }
    g.source = mesh;
    return meshes.emplace(mesh.get(), g).first->second;
  }

  // Uploads this frame's batch of small meshes and draws it with the current (solid) program.
  void drawBatch() {
    if (meshBatch.empty()) return;
    glBindVertexArray(batchVao);
    glBindBuffer(GL_ARRAY_BUFFER, batchVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(meshBatch.vertices().size() * sizeof(MeshBatch::Vertex)),
                 meshBatch.vertices().data(), GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(meshBatch.indices().size() * sizeof(std::uint32_t)),
                 meshBatch.indices().data(), GL_STREAM_DRAW);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(meshBatch.indices().size()), GL_UNSIGNED_INT, nullptr);
    stats.triangles += meshBatch.triangleCount();
    ++stats.drawCalls;
  }

  void forgetDeadMeshes() {
    for (auto it = meshes.begin(); it != meshes.end();) {
      if (it->second.source.expired()) {
        freeMesh(it->second);
        it = meshes.erase(it);
      } else {
        ++it;
      }
    }
  }

  void setLighting(ShaderProgram& p, const glm::vec3& eye) {
    p.set("uSunDir", sunDir);
    p.set("uSunColor", sunColor);
    p.set("uSkyAmbient", skyAmbient);
    p.set("uGroundAmbient", groundAmbient);
    p.set("uCameraPos", eye);
    p.set("uFogColor", horizon);
    p.set("uFogDensity", fogDensity);
    p.set("uEffectLightPos", effectLightPos);
    p.set("uEffectLightColor", effectLightColor);
    p.set("uEffectLightRange", effectLightRange);
  }

  // One light from the particle effects that cast one (fire breath): the strongest in view,
  // placed in the midst of its particles and fading with them.
  void pickEffectLight(const World& world, const Frustum& frustum) {
    effectLightColor = glm::vec3(0.0f);
    effectLightRange = 1;
    float strongest = 0;
    for (const ParticleSystem* ps : world.enabled<ParticleSystem>()) {
      if (ps->light <= 0 || ps->particles().empty()) continue;
      const float strength = ps->light * ps->fullness();
      const glm::vec3 at = ps->particleCentre();
      if (strength <= strongest || !frustum.sees(at, ps->lightRange)) continue;
      strongest = strength;
      effectLightPos = at;
      effectLightColor = ps->lightColor * strength;
      effectLightRange = std::max(ps->lightRange, 0.1f);
    }
  }

  // Draws coloured triangles with one of the flat programs (flat, sprites or textured).
  void drawFlat(const std::vector<FlatVertex>& v, const glm::mat4& matrix, ShaderProgram& program) {
    if (v.empty()) return;
    program.use();
    program.set("uViewProj", matrix);
    if (&program == &textured) program.set("uTexture", 0);
    glBindVertexArray(flatVao);
    glBindBuffer(GL_ARRAY_BUFFER, flatVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(FlatVertex)), v.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(v.size()));
    stats.triangles += v.size() / 3;
    ++stats.drawCalls;
  }

  static void quad(std::vector<FlatVertex>& out, const glm::vec3& c, const glm::vec3& right, const glm::vec3& up,
                   const glm::vec4& color, const glm::vec2& uv0 = {-1, -1}, const glm::vec2& uv1 = {1, 1}) {
    const FlatVertex a{c - right - up, color, {uv0.x, uv0.y}};
    const FlatVertex b{c + right - up, color, {uv1.x, uv0.y}};
    const FlatVertex d{c + right + up, color, {uv1.x, uv1.y}};
    const FlatVertex e{c - right + up, color, {uv0.x, uv1.y}};
    out.insert(out.end(), {a, b, d, a, d, e});
  }

  // Writes a billboard's label centred above `base`, as quads facing the camera, with a shadow.
  void label(const Billboard& b, const glm::vec3& base, const glm::vec3& right, const glm::vec3& up,
             const glm::vec3& toEye) {
    struct FontVertex {
      float x, y, z;
      unsigned char rgba[4];
    };
    static std::array<FontVertex, 4 * 400> buffer;  // room for 400 quads, about 40 characters
    std::string text = b.label;
    unsigned char white[4] = {255, 255, 255, 255};
    const int quads = stb_easy_font_print(0, 0, text.data(), white, buffer.data(), sizeof buffer);
    const float k = b.labelHeight / kFontCapHeight;  // metres per font unit
    const float half = static_cast<float>(stb_easy_font_width(text.data())) * 0.5f;
    for (int pass = 0; pass < 2; ++pass) {
      const glm::vec4 color = pass == 0 ? glm::vec4(0, 0, 0, 0.6f * b.labelColor.a) : b.labelColor;
      const glm::vec3 shift = pass == 0 ? (right - up) * (k * 0.7f) : toEye;
      for (int q = 0; q < quads; ++q) {
        FlatVertex v[4];
        for (int i = 0; i < 4; ++i) {
          const FontVertex& f = buffer[static_cast<size_t>(q * 4 + i)];
          v[i] = {base + shift + right * ((f.x - half) * k) + up * ((kFontCapHeight - f.y) * k), color, {0, 0}};
        }
        flatScratch.insert(flatScratch.end(), {v[0], v[1], v[2], v[0], v[2], v[3]});
      }
    }
  }

  // Lets a software rasteriser start on what the frame has drawn so far, when it has nothing
  // else to draw (see flushEarly).
  void startRasterising() {
    if (!flushEarly) return;
    if (previousFrameDrawn != nullptr) {
      const GLenum state = glClientWaitSync(previousFrameDrawn, 0, 0);
      if (state != GL_ALREADY_SIGNALED && state != GL_CONDITION_SATISFIED) return;
    }
    glFlush();
  }

  // Marks the end of this frame's drawing, for the next frame's startRasterising().
  void markFrameDrawn() {
    if (!flushEarly) return;
    if (previousFrameDrawn != nullptr) glDeleteSync(previousFrameDrawn);
    previousFrameDrawn = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
  }

  void render(World& world);
  void drawMinimap(World& world, const Heightmap* map);
};

void Renderer::Impl::render(World& world) {
  stats = {};
  if (!lookRead) readLook(world.settings());
  viewport = display.drawableSize();
  if (viewport.x <= 0 || viewport.y <= 0) return;
  glViewport(0, 0, viewport.x, viewport.y);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glClearColor(horizon.r, horizon.g, horizon.b, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

  // The eye: the main camera, or a view over the middle of the world when there is none.
  const Camera* camera = Camera::main(world);
  const float aspect = static_cast<float>(viewport.x) / static_cast<float>(viewport.y);
  glm::mat4 view;
  glm::mat4 proj;
  glm::vec3 eye;
  if (camera != nullptr) {
    view = camera->view();
    proj = camera->projection(aspect);
    eye = camera->transform().position();
  } else {
    eye = {0, 60, 120};
    view = glm::lookAt(eye, glm::vec3(0), glm::vec3(0, 1, 0));
    proj = glm::perspective(glm::radians(55.0f), aspect, 0.3f, 900.0f);
  }
  viewProj = proj * view;
  const Frustum frustum(viewProj);
  const glm::mat4 camWorld = glm::inverse(view);
  const glm::vec3 camRight(camWorld[0]);
  const glm::vec3 camUp(camWorld[1]);
  const float t = static_cast<float>(world.time().unscaledTime);

  const Terrain* terrain = Terrain::find(world);
  const std::shared_ptr<const Heightmap> map = terrain != nullptr ? terrain->heightmap : nullptr;
  if (map != builtFor.lock() || (map && tiles.empty())) buildTerrain(map);
  const Vegetation* veg = world.enabled<Vegetation>().first();
  if (veg != vegetationFor) buildVegetation(veg);
  pickEffectLight(world, frustum);

  // The solid things, nearest first, so that the rasteriser's depth test spares the shading of
  // what they hide: mesh renderers (the creature and the animals close by), vegetation, then
  // the terrain they stand on. Everything but thinned plants is drawn with the program that
  // never discards, whose depth test runs before shading.
  glm::vec3 focus(0.0f);
  const auto* brain = world.service<CameraBrain>();
  const bool cut = camera != nullptr && brain != nullptr && brain->focus(focus);
  for (ShaderProgram* p : {&solid, &plants, &lit}) {
    p->use();
    p->set("uViewProj", viewProj);
    p->set("uTint", glm::vec4(1.0f));
    setLighting(*p, eye);
  }
  solid.use();
  solid.set("uModel", glm::mat4(1.0f));
  const glm::vec2 swayNow(std::sin(t * kSwayRate), std::cos(t * kSwayRate));
  for (ShaderProgram* p : {&plants, &lit}) {
    p->use();
    p->set("uSwayNow", swayNow);
  }
  lit.set("uCutFrom", eye);
  lit.set("uCutTo", focus);
  lit.set("uCutRadius", kFoliageCut);

  // Every mesh renderer: creatures' bones, props, animals, nearest first. The small meshes (every
  // bone of every creature) are moved into the world here and drawn in one call; the big ones
  // (a level's props) each from their own buffer.
  solid.use();
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  visibleMeshes.clear();
  for (const MeshRenderer* r : world.enabled<MeshRenderer>()) {
    if (!r->mesh || r->mesh->empty()) continue;
    const glm::mat4 model = r->transform().localToWorldMatrix();
    const GpuMesh& g = gpuMesh(r->mesh);
    const glm::vec3 s = r->transform().lossyScale();
    const float scale = std::max({std::abs(s.x), std::abs(s.y), std::abs(s.z)});
    const glm::vec3 centre(model[3]);
    if (!isDrawn(frustum, eye, centre, g.radius * scale, cull)) continue;
    visibleMeshes.push_back({glm::distance(eye, centre), r, &g, model});
  }
  std::sort(visibleMeshes.begin(), visibleMeshes.end(),
            [](const VisibleMesh& a, const VisibleMesh& b) { return a.distance < b.distance; });
  meshBatch.clear();
  for (const VisibleMesh& v : visibleMeshes) {
    if (v.gpu->vao == 0) meshBatch.add(*v.renderer->mesh, v.model, v.renderer->tint);
  }
  drawBatch();
  for (const VisibleMesh& v : visibleMeshes) {
    if (v.gpu->vao == 0) continue;
    solid.set("uModel", v.model);
    solid.set("uTint", v.renderer->tint);
    glBindVertexArray(v.gpu->vao);
    glDrawElements(GL_TRIANGLES, v.gpu->indexCount, GL_UNSIGNED_INT, nullptr);
    stats.triangles += static_cast<size_t>(v.gpu->indexCount) / 3;
    ++stats.drawCalls;
  }
  solid.set("uModel", glm::mat4(1.0f));
  solid.set("uTint", glm::vec4(1.0f));
  startRasterising();

  // Vegetation, instanced per tile and kind (grass both sides, only near), nearest tiles first.
  // Plants between the eye and what the live camera films are thinned, so trees and bushes
  // never hide it: a batch whose sphere reaches within the thinning distance of that line is
  // drawn with the program that thins.
  visibleBatches.clear();
  for (const InstanceBatch& b : batches) {
    const bool isGrass = b.kind == static_cast<int>(Vegetation::Kind::Grass);
    const bool isRock = b.kind == static_cast<int>(Vegetation::Kind::Rock);
    // A batch is a tile's worth: grass and rocks are small things, left out beyond their
    // distance from the tile's nearest edge.
    const float toEdge = glm::distance(eye, b.center) - b.radius;
    if (isGrass && toEdge > cull.grassDistance) continue;
    if (isRock && toEdge > cull.smallDistance) continue;
    if (!frustum.sees(b.center, b.radius)) continue;
    visibleBatches.emplace_back(toEdge, &b);
  }
  std::sort(visibleBatches.begin(), visibleBatches.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  const ShaderProgram* current = nullptr;
  for (const auto& [toEdge, batch] : visibleBatches) {
    const InstanceBatch& b = *batch;
    const bool isGrass = b.kind == static_cast<int>(Vegetation::Kind::Grass);
    const bool isRock = b.kind == static_cast<int>(Vegetation::Kind::Rock);
    const bool thinned = cut && !isRock && nearSegment(b.center, b.radius + kFoliageCut, eye, focus);
    ShaderProgram& p = thinned ? lit : plants;
    if (&p != current) {
      p.use();
      current = &p;
    }
    p.set("uSway", isRock ? 0.0f : (isGrass ? 0.08f : 0.03f));
    // Trees and rocks are closed: their back faces need no drawing. Grass blades are seen from both sides.
    if (isGrass) glDisable(GL_CULL_FACE); else glEnable(GL_CULL_FACE);
    const size_t lod = toEdge > kPlantFarDistance ? 1 : 0;
    glBindVertexArray(b.vao[lod]);
    const GpuMesh& mesh = plantMeshes[static_cast<size_t>(b.kind)][lod];
    glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr, b.count);
    stats.triangles += static_cast<size_t>(mesh.indexCount) / 3 * static_cast<size_t>(b.count);
    ++stats.drawCalls;
  }
  solid.use();
  startRasterising();

  // Terrain, nearest tiles first, the slopes facing away left out (the skirts hanging from the
  // tile edges face both ways).
  glEnable(GL_CULL_FACE);
  visibleTiles.clear();
  for (size_t i = 0; i < tiles.size(); ++i) {
    const TerrainTile& info = tileInfo[i];
    if (!frustum.sees(info.center, info.radius)) continue;
    visibleTiles.emplace_back(std::max(0.0f, glm::distance(eye, info.center) - info.radius), i);
  }
  std::sort(visibleTiles.begin(), visibleTiles.end());
  for (const auto& [d, i] : visibleTiles) {
    const size_t level = d < kLodNear ? 0 : (d < kLodFar ? 1 : 2);
    const GpuMesh& g = tiles[i][level];
    glBindVertexArray(g.vao);
    glDrawElements(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, nullptr);
    stats.triangles += static_cast<size_t>(g.indexCount) / 3;
    ++stats.drawCalls;
  }
  glDisable(GL_CULL_FACE);  // the see-through things and the overlays are drawn both sides

  // Sky, after the solid things: only the pixels they left uncovered are shaded.
  glDepthMask(GL_FALSE);
  sky.use();
  sky.set("uInvViewProj", glm::inverse(viewProj));
  sky.set("uCameraPos", eye);
  sky.set("uSunDir", sunDir);
  sky.set("uZenith", zenith);
  sky.set("uHorizon", horizon);
  sky.set("uGroundColor", horizon * 0.8f);
  glBindVertexArray(emptyVao);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  ++stats.drawCalls;
  glDepthMask(GL_TRUE);

  // Water, see-through over what lies below it.
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  if (waterMesh.vao != 0) {
    water.use();
    water.set("uViewProj", viewProj);
    water.set("uTime", t);
    water.set("uShallow", glm::vec3(0.28f, 0.62f, 0.72f));
    water.set("uDeep", glm::vec3(0.10f, 0.32f, 0.52f));
    setLighting(water, eye);
    glBindVertexArray(waterMesh.vao);
    glDrawElements(GL_TRIANGLES, waterMesh.indexCount, GL_UNSIGNED_INT, nullptr);
    stats.triangles += static_cast<size_t>(waterMesh.indexCount) / 3;
    ++stats.drawCalls;
  }

  // Health bars facing the camera.
  glDepthMask(GL_FALSE);
  flatScratch.clear();
  for (Billboard* b : world.enabled<Billboard>()) {
    const glm::vec3 c = b->transform().position() + b->offset;
    if (glm::distance(c, eye) > b->maxDistance || !frustum.sees(c, b->size.x + 2.0f)) continue;
    const glm::vec3 r = camRight * (b->size.x * 0.5f);
    const glm::vec3 u = camUp * (b->size.y * 0.5f);
    const float f = std::clamp(b->fill, 0.0f, 1.0f);
    const glm::vec3 toEye = glm::normalize(eye - c) * 0.02f;
    if (b->size.x > 0) quad(flatScratch, c, r * 1.06f, u * 1.35f, b->backColor);
    if (f > 0 && b->size.x > 0) quad(flatScratch, c - r * (1 - f) + toEye, r * f, u, b->color);
    if (!b->label.empty()) label(*b, c + camUp * (b->size.y + b->labelHeight * 0.4f), camRight, camUp, toEye);
  }
  drawFlat(flatScratch, viewProj, flat);

  // Particles: glowing ones added to the light, the rest blended over.
  for (int additive = 0; additive < 2; ++additive) {
    flatScratch.clear();
    for (ParticleSystem* ps : world.enabled<ParticleSystem>()) {
      if (ps->additive != (additive == 1)) continue;
      for (const ParticleSystem::Particle& p : ps->particles()) {
        const float k = std::clamp(p.age / p.life, 0.0f, 1.0f);
        const float size = glm::mix(ps->size, ps->endSize, k) * (p.size / std::max(ps->size, 1e-4f));
        if (size <= 0) continue;
        quad(flatScratch, p.position, camRight * size, camUp * size, glm::mix(ps->startColor, ps->endColor, k) * p.tint);
      }
    }
    glBlendFunc(GL_SRC_ALPHA, additive == 1 ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
    drawFlat(flatScratch, viewProj, sprites);
  }
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_TRUE);

  drawMinimap(world, map.get());
  glDisable(GL_BLEND);
  glBindVertexArray(0);

  if (++frame % 300 == 0) forgetDeadMeshes();
}

void Renderer::Impl::drawMinimap(World& world, const Heightmap* map) {
  const MiniMap* mm = MiniMap::find(world);
  if (mm == nullptr || map == nullptr || minimapTexture == 0) return;
  const float h = static_cast<float>(viewport.y);
  const float w = static_cast<float>(viewport.x);
  const float side = mm->screenSize * h;
  const float margin = mm->margin * h;
  const float x0 = mm->rightCorner ? w - margin - side : margin;
  const float y0 = margin;
  const glm::vec2 centerPx(x0 + side * 0.5f, y0 + side * 0.5f);
  const glm::mat4 ortho = glm::ortho(0.0f, w, h, 0.0f, -1.0f, 1.0f);  // pixels, y down
  glDisable(GL_DEPTH_TEST);

  glm::vec3 focus(0.0f);
  glm::vec3 heading(0, 0, -1);
  if (const GameObject* target = mm->target.get()) {
    focus = target->transform().position();
    heading = target->transform().forward();
  }
  const float range = std::max(mm->range, 1.0f);
  // The frame, then the terrain picture around the target (north, -Z, up).
  flatScratch.clear();
  quad(flatScratch, glm::vec3(centerPx, 0), glm::vec3(side * 0.5f + 3, 0, 0), glm::vec3(0, side * 0.5f + 3, 0),
       glm::vec4(0.08f, 0.1f, 0.12f, 0.85f));
  drawFlat(flatScratch, ortho, flat);
  flatScratch.clear();
  const glm::vec2 uvCenter((focus.x - map->originX()) / map->size(), (focus.z - map->originZ()) / map->size());
  const float uvHalf = range / map->size();
  // quad() puts uv0 at the -up corner, which is the top of the screen here.
  quad(flatScratch, glm::vec3(centerPx, 0), glm::vec3(side * 0.5f, 0, 0), glm::vec3(0, side * 0.5f, 0),
       glm::vec4(1.0f), uvCenter - glm::vec2(uvHalf), uvCenter + glm::vec2(uvHalf));
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, minimapTexture);
  glDisable(GL_BLEND);  // the picture is opaque: nothing to read back from under it
  drawFlat(flatScratch, ortho, textured);
  glEnable(GL_BLEND);

  // Markers, held at the map's edge when out of range; then the target's arrow.
  flatScratch.clear();
  const float pxPerMetre = side * 0.5f / range;
  const float scale = h / 720.0f;
  for (const MiniMapItem* item : MiniMapItem::shown()) {
    const glm::vec3 p = item->transform().position();
    glm::vec2 d((p.x - focus.x) * pxPerMetre, (p.z - focus.z) * pxPerMetre);
    const float edge = side * 0.5f - item->size * scale * 0.5f;
    d = glm::clamp(d, glm::vec2(-edge), glm::vec2(edge));
    const float r = item->size * scale * 0.5f;
    quad(flatScratch, glm::vec3(centerPx + d, 0), glm::vec3(r + 1.5f, 0, 0), glm::vec3(0, r + 1.5f, 0),
         glm::vec4(0, 0, 0, 0.7f));
    quad(flatScratch, glm::vec3(centerPx + d, 0), glm::vec3(r, 0, 0), glm::vec3(0, r, 0), item->color);
  }
  glm::vec2 f(heading.x, heading.z);
  f = glm::dot(f, f) > 1e-6f ? glm::normalize(f) : glm::vec2(0, -1);
  const glm::vec2 sideways(-f.y, f.x);
  const float a = 9.0f * scale;
  const glm::vec4 white(1.0f);
  const glm::vec4 outline(0.1f, 0.1f, 0.1f, 1.0f);
  auto tri = [&](float grow, const glm::vec4& c) {
    flatScratch.push_back({glm::vec3(centerPx + f * (a + grow), 0), c, {0, 0}});
    flatScratch.push_back({glm::vec3(centerPx - f * (a * 0.6f + grow) + sideways * (a * 0.7f + grow), 0), c, {0, 0}});
    flatScratch.push_back({glm::vec3(centerPx - f * (a * 0.6f + grow) - sideways * (a * 0.7f + grow), 0), c, {0, 0}});
  };
  tri(2.0f, outline);
  tri(0.0f, white);
  drawFlat(flatScratch, ortho, flat);
  glEnable(GL_DEPTH_TEST);
}

Renderer::Renderer(Display& display) : impl_(std::make_unique<Impl>(display)) {}
Renderer::~Renderer() = default;

void Renderer::render(World& world) {
  impl_->render(world);
  impl_->display.finishFrame();
  impl_->markFrameDrawn();
}

const Renderer::FrameStats& Renderer::lastFrame() const { return impl_->stats; }

bool Renderer::worldToScreen(const glm::vec3& world, glm::vec2& screen) const {
  const glm::vec4 clip = impl_->viewProj * glm::vec4(world, 1.0f);
  if (clip.w <= 1e-5f) return false;
  const glm::vec3 ndc = glm::vec3(clip) / clip.w;
  screen = {(ndc.x * 0.5f + 0.5f) * static_cast<float>(impl_->viewport.x),
            (0.5f - ndc.y * 0.5f) * static_cast<float>(impl_->viewport.y)};
  return true;
}

}  // namespace platform
