/*
 * Loads pictures by name and keeps each result in a map, so get reads the disk once per name. The
 * path check, a missing file and a parse error all end in the same way: one logged message and a
 * null result.
 */
#include "platform/ui/PictureLibrary.h"

#include <fstream>

#include "platform/core/Log.h"
#include "platform/core/SceneDesc.h"

namespace platform {

std::filesystem::path PictureLibrary::fileOf(const std::string& name) const {
  return contentDir_ / "ui" / "pictures" / (name + ".json");
}

const Picture* PictureLibrary::get(const std::string& name) {
  auto it = cache_.find(name);
  if (it == cache_.end()) {
    std::optional<Picture> loaded;
    const auto file = fileOf(name);
    // A name is a file under the pictures folder, never a way out of it.
    if (name.empty() || name.find("..") != std::string::npos || name.front() == '/') {
      log::error("picture \"{}\": not a picture name", name);
    } else if (std::ifstream in(file); !in) {
      log::error("{}", readableContentMessage(file.string() + ": picture \"" + name + "\" not found"));
    } else {
      try {
        loaded = Picture::fromJson(readJsonFile(file));
      } catch (const SceneError& e) {
        log::error("{}", e.what());
      } catch (const std::exception& e) {
        log::error("{}", readableContentMessage(file.string() + ": " + e.what()));
      }
    }
    // Failures are cached too, as an empty optional. Map nodes stay put when others are added, so
    // returned pointers live as long as the library.
    it = cache_.emplace(name, std::move(loaded)).first;
  }
  return it->second ? &*it->second : nullptr;
}

}  // namespace platform
