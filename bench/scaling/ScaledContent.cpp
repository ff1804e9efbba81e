/*
 * Copies the content directory into a scratch directory and rewrites the plant counts in the
 * copied game scene. The scene is edited as a JSON tree: a search returns a pointer into it, the
 * counts are changed through that pointer, and the whole tree is written back.
 */
#include "ScaledContent.h"

#include <cmath>
#include <fstream>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

namespace bench {

namespace {

const char* const kGameSceneFile = "scenes/game.scene.json";

// Whether j[key] is the string `want`.
bool isString(const nlohmann::json& j, const char* key, const std::string& want) {
  const auto it = j.find(key);
  return it != j.end() && it->is_string() && it->get_ref<const std::string&>() == want;
}

// The first component of `type` on `object` or below it, or null.
nlohmann::json* findComponent(nlohmann::json& object, const std::string& type) {
  // An object's own components are tried before its children, depth first. The pointer stays good
  // only while the tree keeps its shape.
  if (auto components = object.find("components"); components != object.end()) {
    for (nlohmann::json& c : *components) {
      if (isString(c, "type", type)) return &c;
    }
  }
  if (auto children = object.find("children"); children != object.end()) {
    for (nlohmann::json& child : *children) {
      if (nlohmann::json* c = findComponent(child, type)) return c;
    }
  }
  return nullptr;
}

}  // namespace

// The scratch name carries the factor as a rounded percentage: 0.5 gives content-x50. scratch_ is
// declared before dir_, which is built from its path.
ScaledContent::ScaledContent(const std::filesystem::path& content, double factor)
    : scratch_(("content-x" + std::to_string(static_cast<int>(std::lround(factor * 100)))).c_str()),
      dir_(scratch_.path / "content") {
  std::filesystem::copy(content, dir_, std::filesystem::copy_options::recursive);
  const std::filesystem::path file = dir_ / kGameSceneFile;
  nlohmann::json scene;
  std::ifstream(file) >> scene;
  nlohmann::json* vegetation = nullptr;
  for (nlohmann::json& object : scene.at("objects")) {
    if ((vegetation = findComponent(object, "Vegetation")) != nullptr) break;
  }
  if (vegetation == nullptr) throw std::runtime_error(file.string() + ": no Vegetation to scale");
  // The component's own defaults for a count the scene leaves out (Vegetation.h).
  for (const auto& [field, byDefault] : {std::pair{"trees", 500}, {"rocks", 80}, {"grass", 2500}}) {
    // Rounded to the nearest whole plant: 80 rocks at 0.33 is 26.4, stored as 26.
    const int count = vegetation->value(field, byDefault);
    (*vegetation)[field] = static_cast<int>(std::lround(count * factor));
  }
  // The temporary stream closes at the end of this statement, so the file is flushed before the
  // constructor returns.
  std::ofstream(file) << scene.dump(1);
}

}  // namespace bench
