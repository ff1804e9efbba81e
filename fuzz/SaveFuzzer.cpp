// The save file as read back: whatever bytes lie in prefs.sqlite3 (a database written by
// another version, scribbled over, cut short), opened by the store and every key of the game
// read in every type.

#include <filesystem>

#include "FuzzSupport.h"
#include "platform/save/KeyValueStore.h"

namespace {
constexpr const char* kKeys[] = {"ModeToPlay", "lvlunlock", "SelectedPlayer", "FirstTime", "Cars0", "Cars12",
                                 "AdsToWatch3", "Coins", "firstTimeUpdate", "hasFreeSpin", "lastFreeSpinUsed",
                                 "MusicValue", "SFXValue", "MasterValue", "firstTime", "SelectedAvatar", "PlayerName"};
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::quietLog();
  const std::filesystem::path dir = fuzz::scratchFile("save");
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  fuzz::writeScratch("save/prefs.sqlite3", fuzz::text(data, size));
  {
    platform::KeyValueStore store(dir);
    for (const char* key : kKeys) {
      (void)store.getInt(key, -1);
      (void)store.getFloat(key, -1);
      (void)store.getString(key, "?");
      (void)store.hasKey(key);
    }
    platform::KeyValueStore::Transaction together(store);
    store.setInt("Coins", store.getInt("Coins") + 1);
    store.setInt("firstTimeUpdate", 1);
    together.commit();
  }
  std::filesystem::remove_all(dir);
  return 0;
}
