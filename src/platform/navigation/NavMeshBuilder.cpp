/*
 * Builds a tiled Detour navigation mesh from triangles and obstacles. The input is first sorted
 * into tiles, then several threads run the Recast steps on one tile after another, and the
 * finished tiles are gathered with the grid's origin, size and limits. The threads share one
 * read-only builder and the sorted triangles, and meet only in atomic counters and the optional
 * progress value. Each tile is built with a border of surrounding ground, so that neighbouring
 * tiles agree along their common edge.
 */
#include "platform/navigation/NavMeshBuilder.h"

#include <DetourAlloc.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <future>
#include <memory>

namespace platform {

namespace {

// Polygon flag every walkable polygon carries. Detour's default query filter includes all
// flags, but a polygon with no flag at all is never found, so the flag must be set.
constexpr unsigned short kWalkFlag = 0x01;

// One overload per Recast type, so a single deleter picks the matching free function and the early
// returns in build release whatever was allocated.
struct RecastDeleter {
  void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
  void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
  void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
  void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
  void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};
template <class T>
using RecastPtr = std::unique_ptr<T, RecastDeleter>;

// Smallest power of two not below v: 5 gives 8, and 1 or less gives 1. Doubling would overflow for
// v above 2^30.
int nextPow2(int v) {
  int p = 1;
  while (p < v) p <<= 1;
  return p;
}
// Rounds down: 8 gives 3 and 9 also gives 3. v must be at least 1 for the result to be meaningful.
int log2Int(int v) {
  int r = 0;
  while ((1 << (r + 1)) <= v) ++r;
  return r;
}

// The input cut down to what one tile needs: triangles sorted into tiles once, up front.
struct TileBuckets {
  int tilesX = 0;
  int tilesZ = 0;
  std::vector<std::vector<int>> triangles;  // per tile, triangle numbers touching its border box
};

// Holds the settings common to the whole grid and turns one tile's triangles into Detour data.
// build is const and keeps its working data in locals, so threads can call it on the same object
// at once.
class TileBuilder {
 public:
  TileBuilder(const NavMeshInput& input, const NavMeshSettings& s, const glm::vec3& lower, const glm::vec3& upper)
      : input_(input), s_(s), lower_(lower), upper_(upper) {
    cfg_.cs = s.cellSize;
    cfg_.ch = s.cellHeight;
    cfg_.walkableSlopeAngle = s.agentMaxSlope;
    // Sizes are turned into whole cells, rounded to the cautious side: headroom and radius up,
    // climb down. With cells 0.2 high, a height of 1.9 becomes 10 cells and a climb of 0.5 becomes
    // 2; with cells 0.5 wide, a radius of 0.6 becomes 2.
    cfg_.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / s.cellHeight));
    cfg_.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / s.cellHeight));
    cfg_.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / s.cellSize));
    cfg_.maxEdgeLen = static_cast<int>(12.0f / s.cellSize);
    cfg_.maxSimplificationError = 1.3f;
    // Region areas are counted in cells, so their real size changes with cellSize.
    cfg_.minRegionArea = 8 * 8;
    cfg_.mergeRegionArea = 20 * 20;
    cfg_.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
    cfg_.tileSize = s.tileSize;
    // Erosion eats walkableRadius cells inward from an edge, so the border must be wider than that
    // or the tile's own cells would be lost. A radius of 2 cells gives a border of 5, and a
    // 64-cell tile is then rasterised 74 cells wide.
    cfg_.borderSize = cfg_.walkableRadius + 3;
    cfg_.width = cfg_.tileSize + cfg_.borderSize * 2;
    cfg_.height = cfg_.width;
    // Unlike the cell counts above, the two detail values are in world units.
    cfg_.detailSampleDist = s.cellSize * 6.0f;
    cfg_.detailSampleMaxError = s.cellHeight;
  }

  [[nodiscard]] float tileWidth() const { return static_cast<float>(cfg_.tileSize) * cfg_.cs; }
  [[nodiscard]] float borderWidth() const { return static_cast<float>(cfg_.borderSize) * cfg_.cs; }

  // One tile's Detour data, or empty when nothing there is walkable.
  std::vector<unsigned char> build(int tx, int tz, const std::vector<int>& triangles) const {
    if (triangles.empty()) return {};
    rcConfig cfg = cfg_;
    const float w = tileWidth();
    // The box is the tile plus its border on each side. With a tile width of 32, a border of 2.5
    // and an origin of 0, tile 1 spans 29.5 to 66.5, which is exactly 74 cells of 0.5.
    cfg.bmin[0] = lower_.x + static_cast<float>(tx) * w - borderWidth();
    cfg.bmin[1] = lower_.y - 1.0f;
    cfg.bmin[2] = lower_.z + static_cast<float>(tz) * w - borderWidth();
    cfg.bmax[0] = lower_.x + static_cast<float>(tx + 1) * w + borderWidth();
    cfg.bmax[1] = upper_.y + 1.0f;
    cfg.bmax[2] = lower_.z + static_cast<float>(tz + 1) * w + borderWidth();

    // False turns off Recast's logging and timers.
    rcContext ctx(false);
    RecastPtr<rcHeightfield> solid(rcAllocHeightfield());
    // A failing step anywhere in this method gives empty data, the same result as a tile without
    // walkable ground, and the caller leaves such a tile out.
    if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) return {};

    // Rasterise this tile's triangles; ground too steep, or deep under water, is not walkable.
    std::vector<float> verts;
    std::vector<int> tris;
    std::vector<unsigned char> areas;
    verts.reserve(triangles.size() * 9);
    for (int t : triangles) {
      for (int k = 0; k < 3; ++k) {
        const glm::vec3& v = input_.vertices[input_.indices[static_cast<size_t>(t) * 3 + static_cast<size_t>(k)]];
        verts.insert(verts.end(), {v.x, v.y, v.z});
        // Corners are copied for each triangle rather than shared, so the indices simply count 0,
        // 1, 2 and so on, and triangle i starts at float i * 9.
        tris.push_back(static_cast<int>(tris.size()));
      }
    }
    const int ntris = static_cast<int>(triangles.size());
    areas.assign(static_cast<size_t>(ntris), RC_NULL_AREA);
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts.data(), ntris * 3, tris.data(), ntris, areas.data());
    const float deepest = input_.waterLevel - s_.maxWaterDepth;
    for (int i = 0; i < ntris; ++i) {
      const float* v = &verts[static_cast<size_t>(i) * 9];
      // The highest corner decides, so a triangle is dropped only when it lies wholly below the
      // limit. With water at 10 and a permitted depth of 1.5 the limit is 8.5: corners at 7, 8 and
      // 9 stay walkable.
      if (std::max({v[1], v[4], v[7]}) < deepest) areas[static_cast<size_t>(i)] = RC_NULL_AREA;
    }
    if (!rcRasterizeTriangles(&ctx, verts.data(), ntris * 3, tris.data(), areas.data(), ntris, *solid, cfg.walkableClimb)) {
      return {};
    }
    // This filter can make spans walkable again, so it runs before the two that take walkability
    // away; run later, it could undo the ledge filter's work.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

    RecastPtr<rcCompactHeightfield> chf(rcAllocCompactHeightfield());
    if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf)) return {};
    // The later steps read only the compact form, so the larger heightfield is freed early to save
    // memory while several tiles are being built.
    solid.reset();

    // Obstacles are cut out before erosion, so the mesh also keeps an agent's radius from them.
    for (const NavMeshInput::Obstacle& o : input_.obstacles) {
      // Fewer than three points enclose no area. Recast treats the outline as convex, so a concave
      // obstacle has to arrive as several convex pieces.
      if (o.footprint.size() < 3) continue;
      std::vector<float> poly;
      for (const glm::vec2& p : o.footprint) poly.insert(poly.end(), {p.x, 0.0f, p.y});
      // The lower limit drops by one climb height and one cell, so ground slightly below the
      // obstacle's base is cut as well. The footprint's second coordinate is world z.
      rcMarkConvexPolyArea(&ctx, poly.data(), static_cast<int>(o.footprint.size()), o.minY - s_.agentMaxClimb - cfg.ch,
                           o.maxY, RC_NULL_AREA, *chf);
    }
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) return {};
    // The regions are grown from this distance field, so it must come first and must follow the
    // erosion, which changes the walkable area.
    if (!rcBuildDistanceField(&ctx, *chf)) return {};
    if (!rcBuildRegions(&ctx, *chf, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea)) return {};

    RecastPtr<rcContourSet> cset(rcAllocContourSet());
    if (!cset || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset)) return {};
    if (cset->nconts == 0) return {};
    RecastPtr<rcPolyMesh> pmesh(rcAllocPolyMesh());
    if (!pmesh || !rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh)) return {};
    RecastPtr<rcPolyMeshDetail> dmesh(rcAllocPolyMeshDetail());
    if (!dmesh || !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh)) {
      return {};
    }
    // Vertex numbers are 16-bit and 0xffff is reserved, so Detour cannot take a tile with that
    // many vertices.
    if (pmesh->npolys == 0 || pmesh->nverts >= 0xffff) return {};
    for (int i = 0; i < pmesh->npolys; ++i) {
      if (pmesh->areas[i] == RC_WALKABLE_AREA) pmesh->flags[i] = kWalkFlag;
    }

    dtNavMeshCreateParams params{};
    params.verts = pmesh->verts;
    params.vertCount = pmesh->nverts;
    params.polys = pmesh->polys;
    params.polyAreas = pmesh->areas;
    params.polyFlags = pmesh->flags;
    params.polyCount = pmesh->npolys;
    params.nvp = pmesh->nvp;
    params.detailMeshes = dmesh->meshes;
    params.detailVerts = dmesh->verts;
    params.detailVertsCount = dmesh->nverts;
    params.detailTris = dmesh->tris;
    params.detailTriCount = dmesh->ntris;
    params.walkableHeight = s_.agentHeight;
    params.walkableRadius = s_.agentRadius;
    params.walkableClimb = s_.agentMaxClimb;
    // Detour's tile y is the grid's z, because the ground plane is x and z.
    params.tileX = tx;
    params.tileY = tz;
    params.tileLayer = 0;
    // The bounds come from the polygon mesh, not from cfg: Recast has already taken the border off
    // them, so they match the tile itself.
    rcVcopy(params.bmin, pmesh->bmin);
    rcVcopy(params.bmax, pmesh->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;

    unsigned char* data = nullptr;
    int size = 0;
    if (!dtCreateNavMeshData(&params, &data, &size)) return {};
    // The buffer comes from Detour's allocator and must go back through dtFree; the copy gives the
    // caller a vector that owns its memory.
    std::vector<unsigned char> out(data, data + size);
    dtFree(data);
    return out;
  }

 private:
  // Only references are kept, so the input and the settings must outlive the builder.
  const NavMeshInput& input_;
  const NavMeshSettings& s_;
  glm::vec3 lower_;
  glm::vec3 upper_;
  rcConfig cfg_{};
};

}  // namespace

// Empty input gives a default result and leaves progress untouched. The call returns only when all
// tiles are done, because the calling thread works too and then waits for the others.
NavMeshData NavMeshBuilder::build(const NavMeshInput& input, const NavMeshSettings& settings, std::atomic<float>* progress) {
  NavMeshData out;
  if (input.empty()) return out;
  glm::vec3 lower;
  glm::vec3 upper;
  input.bounds(lower, upper);
  const TileBuilder builder(input, settings, lower, upper);
  const float w = builder.tileWidth();
  TileBuckets buckets;
  // A width of 70 with tiles of 32 needs 3 columns. The minimum of 1 covers input with no extent
  // along an axis.
  buckets.tilesX = std::max(1, static_cast<int>(std::ceil((upper.x - lower.x) / w)));
  buckets.tilesZ = std::max(1, static_cast<int>(std::ceil((upper.z - lower.z) / w)));
  const int tileCount = buckets.tilesX * buckets.tilesZ;
  buckets.triangles.resize(static_cast<size_t>(tileCount));

  // Each triangle goes to every tile whose box, border included, its bounds overlap.
  const float border = builder.borderWidth();
  const size_t ntris = input.indices.size() / 3;
  for (size_t t = 0; t < ntris; ++t) {
    glm::vec3 a = input.vertices[input.indices[t * 3]];
    glm::vec3 lo = a;
    glm::vec3 hi = a;
    for (size_t k = 1; k < 3; ++k) {
      lo = glm::min(lo, input.vertices[input.indices[t * 3 + k]]);
      hi = glm::max(hi, input.vertices[input.indices[t * 3 + k]]);
    }
    // With an origin of 0, tiles of 32 and a border of 2.5, a triangle from x = 30 to 31 reaches
    // from 27.5 to 33.5 and goes to tiles 0 and 1. The limits keep the outermost border from
    // indexing past the grid.
    const int x0 = std::max(0, static_cast<int>(std::floor((lo.x - border - lower.x) / w)));
    const int x1 = std::min(buckets.tilesX - 1, static_cast<int>(std::floor((hi.x + border - lower.x) / w)));
    const int z0 = std::max(0, static_cast<int>(std::floor((lo.z - border - lower.z) / w)));
    const int z1 = std::min(buckets.tilesZ - 1, static_cast<int>(std::floor((hi.z + border - lower.z) / w)));
    for (int z = z0; z <= z1; ++z) {
      for (int x = x0; x <= x1; ++x) buckets.triangles[static_cast<size_t>(z * buckets.tilesX + x)].push_back(static_cast<int>(t));
    }
  }

  // Workers take tiles one at a time from a shared counter; each writes only its own slot.
  std::vector<std::vector<unsigned char>> built(static_cast<size_t>(tileCount));
  std::atomic<int> next{0};
  std::atomic<int> finished{0};
  auto work = [&] {
    // Taking the next number is a single atomic step, so no tile is built twice. i unpacks into
    // column and row as the reverse of z * tilesX + x above.
    for (int i = next++; i < tileCount; i = next++) {
      built[static_cast<size_t>(i)] = builder.build(i % buckets.tilesX, i / buckets.tilesX, buckets.triangles[static_cast<size_t>(i)]);
      const int done = ++finished;
      if (progress == nullptr) continue;
      // Raised only: a worker finishing an earlier count late never moves it back.
      const float share = static_cast<float>(done) / static_cast<float>(tileCount);
      float shown = progress->load();
      // A failed exchange reloads shown with the current value, so the loop ends once this share
      // is stored or a higher one is already there.
      while (shown < share && !progress->compare_exchange_weak(shown, share)) {
      }
    }
  };
  const int threads = settings.threadsFor(tileCount);
  std::vector<std::future<void>> workers;
  // Counting starts at 1 because the calling thread is the remaining worker; with one thread
  // nothing is launched.
  for (int i = 1; i < threads; ++i) workers.push_back(std::async(std::launch::async, work));
  work();
  // get waits for the worker and rethrows an exception from it here. The results may be read only
  // after this loop.
  for (auto& f : workers) f.get();

  out.origin = lower;
  out.tileWidth = w;
  out.tilesX = buckets.tilesX;
  out.tilesZ = buckets.tilesZ;
  // Tile and polygon numbers share 22 bits of Detour's 32-bit polygon reference, and the rest
  // holds the salt that exposes stale references. 100 tiles round up to 128, which takes 7 bits
  // and leaves 15, or 32768 polygons per tile. The cap of 14 leaves at least 8 bits for polygons.
  const int tileBits = std::min(log2Int(nextPow2(tileCount)), 14);
  out.maxTiles = 1 << tileBits;
  out.maxPolysPerTile = 1 << (22 - tileBits);
  for (int i = 0; i < tileCount; ++i) {
    auto& data = built[static_cast<size_t>(i)];
    // Tiles without data are skipped, so a tile's place in this list is not its grid number; it
    // carries its own column and row instead.
    if (!data.empty()) out.tiles.push_back({i % buckets.tilesX, i / buckets.tilesX, std::move(data)});
  }
  return out;
}

}  // namespace platform
