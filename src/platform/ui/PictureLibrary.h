#pragma once
// The pictures of the game by name, read from content/ui/pictures/<name>.json on first use and
// kept. A missing or malformed picture is logged once, naming the file and the problem, and
// draws as nothing; the game goes on.

#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "platform/ui/Picture.h"

namespace platform {

class PictureLibrary {
 public:
  explicit PictureLibrary(std::filesystem::path contentDir) : contentDir_(std::move(contentDir)) {}

  // The picture, or null when it cannot be had.
  const Picture* get(const std::string& name);
  // The file a picture name stands for.
  [[nodiscard]] std::filesystem::path fileOf(const std::string& name) const;

 private:
  std::filesystem::path contentDir_;
  std::map<std::string, std::optional<Picture>> cache_;
};

}  // namespace platform
