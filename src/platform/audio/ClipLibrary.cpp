#include "platform/audio/ClipLibrary.h"

#include <map>
#include <mutex>

#include "platform/audio/Synthesiser.h"

namespace platform {

namespace {
std::mutex mutex;
std::filesystem::path renderedDir;  // guarded by mutex
std::map<std::string, std::shared_ptr<const AudioClip>> cache;  // by file path; guarded by mutex

// The build's rendering of a recipe, when there is one no older than the recipe.
std::filesystem::path renderedFor(const std::filesystem::path& recipe, const std::filesystem::path& dir) {
  if (dir.empty()) return {};
  const auto wav = dir / (recipe.stem().string() + ".wav");
  std::error_code ec;
  const auto wavTime = std::filesystem::last_write_time(wav, ec);
  if (ec) return {};
  const auto recipeTime = std::filesystem::last_write_time(recipe, ec);
  if (ec || wavTime < recipeTime) return {};
  return wav;
}
}  // namespace

void ClipLibrary::setRenderedDir(std::filesystem::path dir) {
  std::lock_guard lock(mutex);
  renderedDir = std::move(dir);
}

std::filesystem::path ClipLibrary::recipePath(const std::filesystem::path& contentDir, const std::string& name) {
  return contentDir / "audio" / "recipes" / (name + ".json");
}

std::shared_ptr<const AudioClip> ClipLibrary::get(const std::filesystem::path& contentDir, const std::string& reference) {
  if (reference.empty() || reference.find("..") != std::string::npos || reference.front() == '/') {
    throw AudioClipError("\"" + reference + "\" is not a clip name or a path inside the content folder");
  }
  const bool wav = reference.size() > 4 && reference.compare(reference.size() - 4, 4, ".wav") == 0;
  const std::filesystem::path file = wav ? contentDir / reference : recipePath(contentDir, reference);
  const std::string key = std::filesystem::weakly_canonical(file).string();
  std::filesystem::path rendered;
  {
    std::lock_guard lock(mutex);
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    rendered = renderedDir;
  }
  if (!std::filesystem::exists(file)) {
    throw AudioClipError(file.string() + ": no such " + std::string(wav ? "clip" : "sound recipe"));
  }
  std::shared_ptr<const AudioClip> clip;
  if (wav) {
    clip = AudioClip::loadWav(file);
  } else if (const auto ready = renderedFor(file, rendered); !ready.empty()) {
    clip = AudioClip::loadWav(ready);
  } else {
    clip = Synthesiser::renderFile(file);
  }
  std::lock_guard lock(mutex);
  return cache.emplace(key, std::move(clip)).first->second;
}

}  // namespace platform
