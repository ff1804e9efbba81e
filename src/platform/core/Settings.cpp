#include "platform/core/Settings.h"

#include "platform/core/Log.h"
#include "platform/core/SceneDesc.h"

namespace platform {

Settings Settings::load(const std::filesystem::path& file) {
  if (!std::filesystem::exists(file)) return Settings();
  nlohmann::json j = readJsonFile(file);
  if (!j.is_object()) throw SceneError(file.string() + ": expected an object of settings");
  return Settings(std::move(j), file);
}

const nlohmann::json* Settings::lookup(std::string_view path) const {
  const nlohmann::json* node = &values_;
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

int Settings::getInt(std::string_view path, int fallback) const {
  const nlohmann::json* v = lookup(path);
  if (v == nullptr) return fallback;
  if (!v->is_number_integer()) {
    wrongType(path, "a whole number");
    return fallback;
  }
  return v->get<int>();
}

float Settings::getFloat(std::string_view path, float fallback) const {
  const nlohmann::json* v = lookup(path);
  if (v == nullptr) return fallback;
  if (!v->is_number()) {
    wrongType(path, "a number");
    return fallback;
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
