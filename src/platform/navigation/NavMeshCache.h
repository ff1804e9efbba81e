#pragma once
// Built navigation meshes kept on disk, so an unchanged scene loads its mesh instead of
// building it again. A file holds one mesh and the key it was built for (a hash of the inputs
// and the build settings); it is used only when its header, key, sizes and checksum all match.
//
// File layout, little-endian as the machine writes it:
//   "EWNAVMSH" | u32 format | u64 key | layout (origin, tile width, counts) | tiles | u64 checksum
// The checksum is the hash of the mesh read back (NavMeshData::hash), so a torn or edited file
// is caught before Detour ever sees its bytes.

#include <cstdint>
#include <filesystem>
#include <optional>

#include "platform/navigation/NavMeshData.h"

namespace platform {

class NavMeshCache {
 public:
  // The mesh stored in file for this key; nothing when the file is missing, unreadable,
  // for another key or damaged (the reason is logged unless the file is simply absent).
  static std::optional<NavMeshData> read(const std::filesystem::path& file, std::uint64_t key);
  // Writes through a temporary file and a rename, so a crash never leaves half a file. False
  // (logged) when the folder cannot be written; the game goes on without a cache.
  static bool write(const std::filesystem::path& file, std::uint64_t key, const NavMeshData& mesh);
};

}  // namespace platform
