// The navigation cache file: whatever lies on the disk under its name is read back.

#include <cstring>

#include "FuzzSupport.h"
#include "platform/navigation/NavMeshCache.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::quietLog();
  // The key the file claims (after the 8-byte magic and the 4-byte format), so that inputs
  // get past the key check to the layout and the tiles.
  std::uint64_t key = 0;
  if (size >= 20) std::memcpy(&key, data + 12, sizeof key);
  (void)platform::NavMeshCache::read(fuzz::writeScratch("fuzz.navmesh", fuzz::text(data, size)), key);
  return 0;
}
