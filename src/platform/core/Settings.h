#pragma once
// content/settings.json: tuning values that belong to no single scene object (the physics
// step, the advert network's timings, store links...). Read with dotted paths and a default:
//   settings.getFloat("time.fixedStep", 0.02f)

#include <filesystem>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace platform {

class Settings {
 public:
  Settings() = default;
  explicit Settings(nlohmann::json values, std::filesystem::path source = {})
      : values_(std::move(values)), source_(std::move(source)) {}
  // Reads the file; SceneError naming the file when it is malformed. A missing file gives
  // empty settings (every read takes its default).
  static Settings load(const std::filesystem::path& file);

  [[nodiscard]] bool has(std::string_view path) const { return lookup(path) != nullptr; }
  [[nodiscard]] int getInt(std::string_view path, int fallback) const;
  [[nodiscard]] float getFloat(std::string_view path, float fallback) const;
  [[nodiscard]] bool getBool(std::string_view path, bool fallback) const;
  [[nodiscard]] std::string getString(std::string_view path, const std::string& fallback) const;
  // A number that must lie within [min, max] (both ends allowed): SceneError, naming the file,
  // the path, the limits and the value, when it is not a number of that range. Missing reads as
  // the fallback.
  [[nodiscard]] int getInt(std::string_view path, int fallback, int min, int max) const;
  [[nodiscard]] float getFloat(std::string_view path, float fallback, float min, float max) const;
  // The value at a path, or null.
  [[nodiscard]] const nlohmann::json& get(std::string_view path) const;
  [[nodiscard]] const nlohmann::json& all() const { return values_; }
  // "<file>: " for settings read from a file, else "settings: "; the start of every message
  // about a bad value, so the player knows which file to fix.
  [[nodiscard]] std::string sourceLabel() const;

 private:
  [[nodiscard]] const nlohmann::json* lookup(std::string_view path) const;
  void wrongType(std::string_view path, const char* expected) const;
  nlohmann::json values_ = nlohmann::json::object();
  std::filesystem::path source_;  // the file read, empty for settings made in code
};

}  // namespace platform
