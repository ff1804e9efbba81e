#pragma once
// A copy of the game's content in which the game scene's vegetation has other counts: its trees,
// rocks and grass each multiplied by `factor` (0 leaves the scene bare). The scatter is made
// while the scene loads, from these counts, so a benchmark that measures drawing at other
// densities loads the scene from such a copy; the game's own content is left as it is.
//
//   bench::ScaledContent twice(EMBERWING_CONTENT_DIR, 2.0);
//   bench::FreeModeWorld game({.contentDir = twice.dir()});

#include <filesystem>

#include "FreeModeWorld.h"

namespace bench {

class ScaledContent {
 public:
  // std::runtime_error when the game scene has no vegetation to scale.
  ScaledContent(const std::filesystem::path& content, double factor);
  [[nodiscard]] const std::filesystem::path& dir() const { return dir_; }

 private:
  ScratchDir scratch_;
  std::filesystem::path dir_;  // the copy: <scratch>/content
};

}  // namespace bench
