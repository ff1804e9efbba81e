/*
 * Turns a terrain recipe into a square grid of heights and answers queries about the surface
 * between its samples. load() checks the name, looks under a lock for a map still in use, and
 * otherwise sends the JSON through TerrainRecipe::fromJson, which validates it, and fromRecipe,
 * which fills the grid. fromRecipe relies on the ranges fromJson enforces. Point queries and the
 * triangle mesh all read the grid through sample() and share one cell size and diagonal, so they
 * describe the same ground.
 */
#include "platform/terrain/Heightmap.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "platform/core/SceneDesc.h"

namespace platform {

namespace {

// Lattice value noise with smooth interpolation: deterministic for a seed, no state.
float latticeValue(int x, int z, unsigned seed) {
  // The casts come before the multiplications because unsigned arithmetic wraps by definition,
  // while large or negative ints would overflow.
  std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(z) * 668265263u +
                    seed * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  h ^= h >> 16;
  // Only the low 24 bits are kept, as a float holds every integer of that size exactly: 0 maps to
  // -1 and 0xffffff to 1.
  return static_cast<float>(h & 0xffffffu) / static_cast<float>(0xffffff) * 2.0f - 1.0f;  // -1..1
}

// Fade curve for t in 0..1, with smooth(0) = 0, smooth(0.5) = 0.5 and smooth(1) = 1. Its slope and
// curvature are zero at both ends, so neighbouring noise cells, the rim and the flats join without
// a crease.
float smooth(float t) { return t * t * t * (t * (t * 6 - 15) + 10); }

float valueNoise(float x, float z, unsigned seed) {
  // floor, not a plain cast, because a cast rounds towards zero: -0.3 must land in cell -1 with
  // fraction 0.7, or the noise would fold over at the world origin.
  const float fx = std::floor(x);
  const float fz = std::floor(z);
  const int ix = static_cast<int>(fx);
  const int iz = static_cast<int>(fz);
  const float tx = smooth(x - fx);
  const float tz = smooth(z - fz);
  const float a = latticeValue(ix, iz, seed);
  const float b = latticeValue(ix + 1, iz, seed);
  const float c = latticeValue(ix, iz + 1, seed);
  const float d = latticeValue(ix + 1, iz + 1, seed);
  return glm::mix(glm::mix(a, b, tx), glm::mix(c, d, tx), tz);
}

[[noreturn]] void bad(const std::string& file, const std::string& what) { throw SceneError(file + ": " + what); }

constexpr double kMaxMetres = 100000;  // no length or height of a terrain goes beyond this
constexpr size_t kMaxOctaves = 16;     // layers of noise, each a pass over every sample
constexpr size_t kMaxFlats = 256;

// A missing key keeps the caller's fallback. The value is compared as a double before it is
// narrowed to float, and the negated test also refuses NaN.
float number(const nlohmann::json& j, const char* key, float fallback, const std::string& file) {
  if (!j.contains(key)) return fallback;
  if (!j[key].is_number() || !(std::abs(j[key].get<double>()) <= kMaxMetres)) {
    bad(file, std::string("\"") + key + "\" must be a number from -100000 to 100000");
  }
  return j[key].get<float>();
}

}  // namespace

Heightmap::Heightmap(float size, int resolution, std::vector<float> heights, float waterLevel)
    : size_(size), resolution_(resolution), waterLevel_(waterLevel), heights_(std::move(heights)) {
  // Pads a short list with zeros and cuts a long one, so that each index sample() computes exists.
  // resolution must be at least 2, since cellSize() divides by resolution - 1.
  heights_.resize(static_cast<size_t>(resolution_) * static_cast<size_t>(resolution_), 0.0f);
  computeRange();
}

// Must run again after any change to heights_. For an empty grid both iterators equal end(), and
// the range becomes 0 to 0.
void Heightmap::computeRange() {
  const auto [lo, hi] = std::minmax_element(heights_.begin(), heights_.end());
  minHeight_ = lo == heights_.end() ? 0 : *lo;
  maxHeight_ = hi == heights_.end() ? 0 : *hi;
}

float Heightmap::sample(int ix, int iz) const {
  ix = std::clamp(ix, 0, resolution_ - 1);
  iz = std::clamp(iz, 0, resolution_ - 1);
  // Rows run along x: with resolution 129, a request for (200, 1) is clamped to (128, 1) and reads
  // index 1 * 129 + 128 = 257.
  return heights_[static_cast<size_t>(iz) * static_cast<size_t>(resolution_) + static_cast<size_t>(ix)];
}

bool Heightmap::contains(float x, float z) const {
  const float half = size_ * 0.5f;
  return x >= -half && x <= half && z >= -half && z <= half;
}

float Heightmap::height(float x, float z) const {
  const float cell = cellSize();
  // Converts metres to grid units: with size 256 and resolution 129 a cell is 2 m and the origin
  // -128, so x = 3 gives gx = 65.5, which is cell 65 and fraction 0.5.
  const float gx = std::clamp((x - originX()) / cell, 0.0f, static_cast<float>(resolution_ - 1));
  const float gz = std::clamp((z - originZ()) / cell, 0.0f, static_cast<float>(resolution_ - 1));
  // The far edge belongs to the last cell: at resolution 129, gx = 128 becomes ix = 127 with
  // fraction 1, so ix + 1 is still a real sample.
  const int ix = std::min(static_cast<int>(gx), resolution_ - 2);
  const int iz = std::min(static_cast<int>(gz), resolution_ - 2);
  const float fx = gx - static_cast<float>(ix);
  const float fz = gz - static_cast<float>(iz);
  const float h00 = sample(ix, iz);
  const float h10 = sample(ix + 1, iz);
  const float h01 = sample(ix, iz + 1);
  const float h11 = sample(ix + 1, iz + 1);
  // Two triangles per cell, split from (x+1, z) to (x, z+1).
  if (fx + fz <= 1.0f) return h00 + fx * (h10 - h00) + fz * (h01 - h00);
  // The far triangle is measured back from h11. Where fx + fz = 1 both formulas reduce to fx * h10
  // + fz * h01, so the surface has no step along the diagonal.
  return h11 + (1.0f - fx) * (h01 - h11) + (1.0f - fz) * (h10 - h11);
}

// Takes the height difference across one cell width, half a cell to each side. With 2 m cells and
// ground rising 1 m per metre along x, e = 1 and dx = 2, giving (-2, 2, 0) before normalising. The
// y part is positive, so the vector never has zero length.
glm::vec3 Heightmap::normal(float x, float z) const {
  const float e = cellSize() * 0.5f;
  const float dx = height(x + e, z) - height(x - e, z);
  const float dz = height(x, z + e) - height(x, z - e);
  return glm::normalize(glm::vec3(-dx, 2.0f * e, -dz));
}

void Heightmap::triangles(std::vector<glm::vec3>& vertices, std::vector<unsigned>& indices, int step) const {
  step = std::max(step, 1);
  // Vertices per side: resolution 129 with step 4 gives 128 / 4 + 1 = 33. The step should divide
  // resolution - 1 for the mesh to reach the far edge; resolution 10 with step 4 uses samples 0, 4
  // and 8.
  const int n = (resolution_ - 1) / step + 1;
  const float cell = cellSize();
  // Output is appended, so indices are offset by the vertices already in the list and several
  // meshes can share one pair of vectors.
  const size_t base = vertices.size();
  for (int iz = 0; iz < n; ++iz) {
    for (int ix = 0; ix < n; ++ix) {
      const int sx = std::min(ix * step, resolution_ - 1);
      const int sz = std::min(iz * step, resolution_ - 1);
      vertices.emplace_back(originX() + static_cast<float>(sx) * cell, sample(sx, sz),
                            originZ() + static_cast<float>(sz) * cell);
    }
  }
  auto at = [&](int ix, int iz) { return static_cast<unsigned>(base + static_cast<size_t>(iz * n + ix)); };
  for (int iz = 0; iz + 1 < n; ++iz) {
    for (int ix = 0; ix + 1 < n; ++ix) {
      // Counter-clockwise seen from +Y, same diagonal as height().
      indices.insert(indices.end(), {at(ix, iz), at(ix, iz + 1), at(ix + 1, iz)});
      indices.insert(indices.end(), {at(ix + 1, iz), at(ix, iz + 1), at(ix + 1, iz + 1)});
    }
  }
}

std::shared_ptr<const Heightmap> Heightmap::fromRecipe(const TerrainRecipe& r) {
  // The default constructor is private, which std::make_shared could not call, hence the plain
  // new.
  auto map = std::shared_ptr<Heightmap>(new Heightmap());
  map->name_ = r.name;
  map->size_ = r.size;
  map->resolution_ = r.resolution;
  map->waterLevel_ = r.waterLevel;
  const size_t count = static_cast<size_t>(r.resolution) * static_cast<size_t>(r.resolution);
  map->heights_.resize(count);
  const float cell = r.size / static_cast<float>(r.resolution - 1);
  const float half = r.size * 0.5f;
  for (int iz = 0; iz < r.resolution; ++iz) {
    for (int ix = 0; ix < r.resolution; ++ix) {
      const float x = -half + static_cast<float>(ix) * cell;
      const float z = -half + static_cast<float>(iz) * cell;
      float h = r.baseHeight;
      unsigned layer = 0;
      for (const auto& o : r.octaves) {
        // Each layer gets its own seed. With a shared one, two octaves of equal wavelength would
        // have the same hills and only add up their amplitudes.
        h += o.amplitude * valueNoise(x / o.wavelength, z / o.wavelength, r.seed + 101u * layer++);
      }
      // The rim: hills rise over the last rimWidth metres before the edge.
      const float edge = half - std::max(std::abs(x), std::abs(z));
      if (r.rimWidth > 0 && edge < r.rimWidth) {
        // edge is the distance to the nearest side. With half 128, rimWidth 24 and rimHeight 30,
        // the point (116, 0) has edge 12, so t = 0.5 and the rim adds 15 m.
        const float t = 1.0f - std::max(edge, 0.0f) / r.rimWidth;
        h += r.rimHeight * smooth(t);
      }
      // Flattened places, eased into the landscape around them.
      for (const auto& f : r.flats) {
        // Flats come after noise and rim, so their inner circle is level even near the edge. Each
        // one blends from the height reached so far, so where two overlap the later one in the
        // list has the last word.
        const float d = glm::length(glm::vec2(x, z) - f.center);
        if (d >= f.radius + f.blend) continue;
        // With radius 10 and blend 10, a point 15 m from the centre gets t = 1 - smooth(0.5) =
        // 0.5, halfway between the landscape and the flat's height.
        const float t = d <= f.radius ? 1.0f : 1.0f - smooth((d - f.radius) / std::max(f.blend, 1e-3f));
        h = glm::mix(h, f.height, t);
      }
      map->heights_[static_cast<size_t>(iz) * static_cast<size_t>(r.resolution) + static_cast<size_t>(ix)] = h;
    }
  }
  map->computeRange();
  return map;
}

TerrainRecipe TerrainRecipe::fromJson(const nlohmann::json& j, const std::string& file) {
  if (!j.is_object()) bad(file, "expected an object describing the terrain");
  static const char* known[] = {"size", "resolution", "seed", "baseHeight", "octaves", "rimHeight",
                                "rimWidth", "waterLevel", "flats"};
  for (const auto& item : j.items()) {
    const std::string& key = item.key();
    // A misspelt key is an error here; otherwise it would silently leave the default in place.
    if (std::find_if(std::begin(known), std::end(known), [&](const char* k) { return key == k; }) == std::end(known)) {
      bad(file, "unknown key \"" + key + "\"");
    }
  }
  TerrainRecipe r;
  r.size = number(j, "size", r.size, file);
  if (j.contains("resolution")) {
    if (!j["resolution"].is_number_integer()) bad(file, "\"resolution\" must be a whole number");
    r.resolution = j["resolution"].get<int>();
  }
  if (j.contains("seed")) {
    if (!j["seed"].is_number_integer()) bad(file, "\"seed\" must be a whole number");
    r.seed = j["seed"].get<unsigned>();
  }
  r.baseHeight = number(j, "baseHeight", r.baseHeight, file);
  r.rimHeight = number(j, "rimHeight", r.rimHeight, file);
  r.rimWidth = number(j, "rimWidth", r.rimWidth, file);
  r.waterLevel = number(j, "waterLevel", r.waterLevel, file);
  if (!(r.size >= 8 && r.size <= 8192)) bad(file, "\"size\" must be between 8 and 8192 metres");
  // The lower limit keeps resolution - 1 above zero for the cell size. The upper one bounds memory
  // and time: 4097 squared is about 16.8 million samples, each visited by every octave and flat.
  if (r.resolution < 3 || r.resolution > 4097) bad(file, "\"resolution\" must be between 3 and 4097 samples");
  if (j.contains("octaves")) {
    if (!j["octaves"].is_array()) bad(file, "\"octaves\" must be a list");
    if (j["octaves"].size() > kMaxOctaves) bad(file, "at most " + std::to_string(kMaxOctaves) + " \"octaves\"");
    for (const auto& o : j["octaves"]) {
      if (!o.is_object()) bad(file, "each octave is {\"wavelength\", \"amplitude\"}");
      Octave octave;
      octave.wavelength = number(o, "wavelength", octave.wavelength, file);
      octave.amplitude = number(o, "amplitude", octave.amplitude, file);
      // Positions over the wavelength index the noise lattice as ints: at least 0.01 m keeps
      // them inside an int over the largest terrain.
      if (!(octave.wavelength >= 0.01f)) bad(file, "an octave's \"wavelength\" must be at least 0.01 metres");
      r.octaves.push_back(octave);
    }
  }
  if (j.contains("flats")) {
    if (!j["flats"].is_array()) bad(file, "\"flats\" must be a list");
    if (j["flats"].size() > kMaxFlats) bad(file, "at most " + std::to_string(kMaxFlats) + " \"flats\"");
    for (const auto& f : j["flats"]) {
      // The order of these tests matters: looking up a missing key in a const JSON object is
      // undefined, so contains() must come before each use of "center".
      if (!f.is_object() || !f.contains("center") || !f["center"].is_array() || f["center"].size() != 2 ||
          !f["center"][0].is_number() || !f["center"][1].is_number()) {
        bad(file, "each flat needs \"center\": [x, z]");
      }
      Flat flat;
      flat.center = {f["center"][0].get<float>(), f["center"][1].get<float>()};
      flat.radius = number(f, "radius", flat.radius, file);
      flat.blend = number(f, "blend", flat.blend, file);
      flat.height = number(f, "height", flat.height, file);
      r.flats.push_back(flat);
    }
  }
  return r;
}

std::shared_ptr<const Heightmap> Heightmap::load(const std::filesystem::path& contentDir, const std::string& name) {
  static std::mutex mutex;
  // Weak pointers let a map be freed once its last user drops it; the cache itself keeps none
  // alive.
  static std::unordered_map<std::string, std::weak_ptr<const Heightmap>> cache;
  // The empty test comes first because front() on an empty string is undefined.
  if (name.empty() || name.find("..") != std::string::npos || name.front() == '/') {
    throw SceneError("\"" + name + "\" is not a terrain name");
  }
  checkContentName(name, "terrain");
  const std::filesystem::path file = contentDir / "terrain" / (name + ".json");
  // Normalising makes "./content" and "content" lead to the same cache entry.
  const std::string key = file.lexically_normal().string();
  // Held until the map is built and stored, so two threads asking for the same terrain build it
  // once. Loads of different terrains wait for each other too.
  std::lock_guard lock(mutex);
  if (auto it = cache.find(key); it != cache.end()) {
    // lock() tests and takes ownership in one step. An expired entry falls through and is replaced
    // by the rebuilt map below.
    if (auto alive = it->second.lock()) return alive;
  }
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) throw SceneError(file.string() + " does not exist");
  TerrainRecipe recipe = TerrainRecipe::fromJson(readJsonFile(file), file.string());
  // The name comes from the caller, as "name" is not a key the JSON may hold.
  recipe.name = name;
  auto map = fromRecipe(recipe);
  cache[key] = map;
  return map;
}

}  // namespace platform
