#pragma once
// A content folder made for one test (scenes/ and prefabs/ ready), removed afterwards.

#include <filesystem>

#include "support/TempDir.h"

namespace test {

class TempContent : public TempDir {
 public:
  TempContent() {
    std::filesystem::create_directories(path() / "scenes");
    std::filesystem::create_directories(path() / "prefabs");
  }
  [[nodiscard]] const std::filesystem::path& dir() const { return path(); }
};

}  // namespace test
