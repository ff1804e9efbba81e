/*
 * Saves a mesh as raw field bytes and loads it back, with write and read walking the same sequence
 * of values. A change of order or type on one side has to be made on the other too, along with a
 * new kFormat so that files in the old layout are turned away. Reading copies the file into
 * memory, steps through it with a bounds-checked cursor and gives up at the first value that does
 * not fit. Both sides take the checksum from NavMeshData::hash, so the mesh is verified as parsed,
 * not as raw file bytes.
 */
#include "platform/navigation/NavMeshCache.h"

#include <array>
#include <cstring>
#include <fstream>
#include <vector>

#include <fmt/format.h>
#include <unistd.h>

#include "platform/core/Log.h"

namespace platform {

namespace {

constexpr std::array<char, 8> kMagic{'E', 'W', 'N', 'A', 'V', 'M', 'S', 'H'};
constexpr std::uint32_t kFormat = 1;
constexpr std::uint32_t kMaxTiles = 1u << 16;          // more than any mesh we lay out
constexpr std::uint64_t kMaxTileBytes = 64ull << 20;   // a sane bound before allocating

// Reads fixed-size values from a byte buffer, failing (not overrunning) at its end.
class Reader {
 public:
  explicit Reader(const std::vector<char>& bytes) : bytes_(bytes) {}
  template <class T>
  bool get(T& out) {
    // pos_ never passes the end, so this subtraction cannot wrap. With 10 bytes and pos_ at 8, a
    // four-byte value is refused and pos_ stays at 8.
    if (bytes_.size() - pos_ < sizeof(T)) return false;
    // Copied rather than cast because values are packed without padding: the key starts at byte
    // 12, which is not a multiple of eight.
    std::memcpy(&out, bytes_.data() + pos_, sizeof(T));
    pos_ += sizeof(T);
    return true;
  }
  bool get(std::vector<unsigned char>& out, std::size_t n) {
    if (bytes_.size() - pos_ < n) return false;
    out.assign(bytes_.begin() + static_cast<std::ptrdiff_t>(pos_), bytes_.begin() + static_cast<std::ptrdiff_t>(pos_ + n));
    pos_ += n;
    return true;
  }
  [[nodiscard]] bool atEnd() const { return pos_ == bytes_.size(); }

 private:
  // Held by reference, so the buffer must outlive the reader.
  const std::vector<char>& bytes_;
  std::size_t pos_ = 0;
};

// Writes the object's own bytes, so T must be a plain value without pointers, and of the same type
// that read passes to get.
template <class T>
void put(std::ofstream& out, const T& value) {
  out.write(reinterpret_cast<const char*>(&value), sizeof(T));
}

}  // namespace

std::optional<NavMeshData> NavMeshCache::read(const std::filesystem::path& file, std::uint64_t key) {
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) return std::nullopt;
  auto reject = [&](const char* why) -> std::optional<NavMeshData> {
    log::warn("{}: navigation mesh cache ignored ({}); building the mesh again", file.string(), why);
    return std::nullopt;
  };
  // The whole file in one read (a copy byte by byte took as long as the rest of the loading).
  const std::uintmax_t fileSize = std::filesystem::file_size(file, ec);
  if (ec) return reject("cannot be read");
  std::vector<char> bytes(fileSize);
  std::ifstream in(file, std::ios::binary);
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!in || in.gcount() != static_cast<std::streamsize>(bytes.size())) return reject("cannot be read");

  Reader r(bytes);
  std::array<char, 8> magic{};
  std::uint32_t format = 0;
  std::uint64_t storedKey = 0;
  if (!r.get(magic) || magic != kMagic || !r.get(format)) return reject("not a navigation mesh file");
  if (format != kFormat) return reject("written by another version");
  if (!r.get(storedKey)) return reject("truncated");
  if (storedKey != key) return reject("built from other inputs or settings");

  NavMeshData mesh;
  std::uint32_t tileCount = 0;
  if (!r.get(mesh.origin) || !r.get(mesh.tileWidth) || !r.get(mesh.tilesX) || !r.get(mesh.tilesZ) ||
      !r.get(mesh.maxTiles) || !r.get(mesh.maxPolysPerTile) || !r.get(tileCount)) {
    return reject("truncated");
  }
  // Checked before the resize below, so a damaged count cannot ask for more than 65536 tiles. The
  // product is taken in 64 bits because 70000 by 70000 tiles would overflow an int.
  if (tileCount > kMaxTiles || mesh.tilesX <= 0 || mesh.tilesZ <= 0 || mesh.maxTiles <= 0 || mesh.maxPolysPerTile <= 0 ||
      static_cast<std::int64_t>(tileCount) > static_cast<std::int64_t>(mesh.tilesX) * mesh.tilesZ) {
    return reject("impossible layout");
  }
  mesh.tiles.resize(tileCount);
  for (NavMeshData::Tile& tile : mesh.tiles) {
    std::uint64_t size = 0;
    if (!r.get(tile.x) || !r.get(tile.z) || !r.get(size)) return reject("truncated");
    // The size is still 64 bits wide here and is bounded before it is narrowed to size_t. The tile
    // position must lie inside the grid read above.
    if (size == 0 || size > kMaxTileBytes || tile.x < 0 || tile.z < 0 || tile.x >= mesh.tilesX || tile.z >= mesh.tilesZ) {
      return reject("impossible tile");
    }
    if (!r.get(tile.data, static_cast<std::size_t>(size))) return reject("truncated");
  }
  std::uint64_t checksum = 0;
  // Bytes after the checksum are refused here, since the hash covers parsed values only and would
  // not notice them.
  if (!r.get(checksum) || !r.atEnd()) return reject("truncated or padded");
  if (checksum != mesh.hash()) return reject("checksum mismatch");
  return mesh;
}

bool NavMeshCache::write(const std::filesystem::path& file, std::uint64_t key, const NavMeshData& mesh) {
  std::error_code ec;
  // An error here is not tested: if the folder is still missing, opening the temporary file fails
  // and is reported there.
  std::filesystem::create_directories(file.parent_path(), ec);
  // A temporary file of this process's own: two games sharing the folder never write into one.
  const std::filesystem::path temp = fmt::format("{}.{}.tmp", file.string(), ::getpid());
  {
    // The stream lives in its own scope so that it is closed before the rename.
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (!out) {
      log::warn("{}: cannot write the navigation mesh cache", file.string());
      return false;
    }
    out.write(kMagic.data(), kMagic.size());
    put(out, kFormat);
    put(out, key);
    put(out, mesh.origin);
    put(out, mesh.tileWidth);
    put(out, mesh.tilesX);
    put(out, mesh.tilesZ);
    put(out, mesh.maxTiles);
    put(out, mesh.maxPolysPerTile);
    put(out, static_cast<std::uint32_t>(mesh.tiles.size()));
    for (const NavMeshData::Tile& tile : mesh.tiles) {
      put(out, tile.x);
      put(out, tile.z);
      put(out, static_cast<std::uint64_t>(tile.data.size()));
      out.write(reinterpret_cast<const char*>(tile.data.data()), static_cast<std::streamsize>(tile.data.size()));
    }
    put(out, mesh.hash());
    // Pushes buffered bytes out now, so that a full disk shows in the stream's state; a failure
    // while the destructor closes the file would go unseen.
    out.flush();
    if (!out) {
      log::warn("{}: cannot write the navigation mesh cache", file.string());
      std::filesystem::remove(temp, ec);
      return false;
    }
  }
  // The temporary file sits beside the target, so the rename stays within one folder and replaces
  // an older cache file.
  std::filesystem::rename(temp, file, ec);
  if (ec) {
    log::warn("{}: cannot write the navigation mesh cache: {}", file.string(), ec.message());
    std::filesystem::remove(temp, ec);
    return false;
  }
  return true;
}

}  // namespace platform
