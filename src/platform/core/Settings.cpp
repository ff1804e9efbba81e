/*
 * Reads tuning values out of a JSON tree by dotted path. The typed getters share one walk, lookup,
 * and a path that leads nowhere gives the caller's fallback without a message. A value of the
 * wrong type is handled in two ways: the plain getters log a warning and use the fallback, while
 * the getters with limits throw SceneError.
 */
#include "platform/core/Settings.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

#include "platform/core/Log.h"
#include "platform/core/SceneDesc.h"

namespace platform {

Settings Settings::load(const std::filesystem::path& file) {
  // With the error code passed in, a path that cannot be examined counts as missing instead of
  // throwing.
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) return Settings();
  nlohmann::json j = readJsonFile(file);
  if (!j.is_object()) throw SceneError(file.string() + ": expected an object of settings");
  return Settings(std::move(j), file);
}

const nlohmann::json* Settings::lookup(std::string_view path) const {
  const nlohmann::json* node = &values_;
  // Takes one key per round: "time.fixedStep" steps into "time", then finds "fixedStep" inside it.
  // An empty path gives the whole tree, and arrays cannot be entered by index.
  while (!path.empty()) {
    const size_t dot = path.find('.');
    const std::string key(path.substr(0, dot));
    path = dot == std::string_view::npos ? std::string_view{} : path.substr(dot + 1);
    if (!node->is_object()) return nullptr;
    auto it = node->find(key);
    if (it == node->end()) return nullptr;
    node = &*it;
  }
  return node;
}

const nlohmann::json& Settings::get(std::string_view path) const {
  // Static, so that the returned reference outlives the call. A null stored in the file looks the
  // same to the caller; has() tells the two apart.
  static const nlohmann::json null;
  const nlohmann::json* v = lookup(path);
  return v != nullptr ? *v : null;
}

std::string Settings::sourceLabel() const {
  return source_.empty() ? std::string("settings: ") : source_.string() + ": ";
}

void Settings::wrongType(std::string_view path, const char* expected) const {
  log::warn("{}\"{}\" should be {}; using the default", sourceLabel(), path, expected);
}

namespace {
// A whole number that fits an int; 4294967312 does not (it would wrap around to 16).
bool isInt(const nlohmann::json& v) {
  // Large unsigned values need their own test: 18446744073709551615 read as a signed 64-bit number
  // would become -1 and pass as an int.
  if (v.is_number_unsigned()) return v.get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<int>::max());
  return v.is_number_integer() && std::in_range<int>(v.get<std::int64_t>());
}
// A number that is finite as a float; 1e39 is not.
bool isFloat(const nlohmann::json& v) { return v.is_number() && std::isfinite(v.get<float>()); }
}  // namespace

int Settings::getInt(std::string_view path, int fallback) const {
  const nlohmann::json* v = lookup(path);
  if (v == nullptr) return fallback;
  if (!isInt(*v)) {
    wrongType(path, "a whole number");
    return fallback;
  }
  return v->get<int>();
}

float Settings::getFloat(std::string_view path, float fallback) const {
  const nlohmann::json* v = lookup(path);
  if (v == nullptr) return fallback;
  if (!isFloat(*v)) {
    wrongType(path, "a number");
    return fallback;
  }
  return v->get<float>();
}

int Settings::getInt(std::string_view path, int fallback, int min, int max) const {
  const nlohmann::json* v = lookup(path);
  if (v == nullptr) return fallback;
  // isInt runs first, so get<int> only sees values that fit. With limits 1 to 10, 10 passes and 11
  // throws; the fallback is not checked against the limits.
  if (!isInt(*v) || v->get<int>() < min || v->get<int>() > max) {
    throw SceneError(sourceLabel() + "\"" + std::string(path) + "\" must be a whole number from " + std::to_string(min) +
                     " to " + std::to_string(max) + ", got " + v->dump());
  }
  return v->get<int>();
}

float Settings::getFloat(std::string_view path, float fallback, float min, float max) const {
  const nlohmann::json* v = lookup(path);
  if (v == nullptr) return fallback;
  if (!isFloat(*v) || v->get<float>() < min || v->get<float>() > max) {
    // dump() writes a limit of 0.5 as 0.5, where std::to_string would give 0.500000.
    throw SceneError(sourceLabel() + "\"" + std::string(path) + "\" must be a number from " + nlohmann::json(min).dump() +
                     " to " + nlohmann::json(max).dump() + ", got " + v->dump());
  }
  return v->get<float>();
}

bool Settings::getBool(std::string_view path, bool fallback) const {
  const nlohmann::json* v = lookup(path);
  if (v == nullptr) return fallback;
  if (!v->is_boolean()) {
    wrongType(path, "true or false");
    return fallback;
  }
  return v->get<bool>();
}

std::string Settings::getString(std::string_view path, const std::string& fallback) const {
  const nlohmann::json* v = lookup(path);
  if (v == nullptr) return fallback;
  if (!v->is_string()) {
    wrongType(path, "a text");
    return fallback;
  }
  return v->get<std::string>();
}

}  // namespace platform
