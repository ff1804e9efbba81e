/*
 * Turns a clip reference into a loaded AudioClip and keeps it, so asking again for the same file
 * returns the same object. get checks the reference, builds a path and looks in the cache; on a
 * miss it reads a recording, else a rendered WAV that is up to date, else synthesises the recipe.
 * Loading happens outside the mutex, which guards only the cache and the folder settings.
 */
#include "platform/audio/ClipLibrary.h"

#include <map>
#include <mutex>
#include <string_view>

#include "platform/audio/Synthesiser.h"
#include "platform/core/SceneDesc.h"

namespace platform {

namespace {

// Renderings of one recipes folder.
struct Renderings {
  std::filesystem::path recipes;   // the folder the recipes were rendered from
  std::filesystem::path rendered;  // the folder of WAV files
};

Renderings defaultRenderings() {
#if defined(EMBERWING_RENDERED_AUDIO_DIR) && defined(EMBERWING_CONTENT_DIR)
  return {std::filesystem::path(EMBERWING_CONTENT_DIR) / "audio" / "recipes", EMBERWING_RENDERED_AUDIO_DIR};
#else
  // With both folders empty renderedFor finds nothing, and recipes are synthesised.
  return {};
#endif
}

std::mutex mutex;
Renderings renderings = defaultRenderings();                     // guarded by mutex
std::map<std::string, std::shared_ptr<const AudioClip>> cache;  // by file path; guarded by mutex

bool sameFolder(const std::filesystem::path& a, const std::filesystem::path& b) {
  std::error_code ec;
  return !a.empty() && !b.empty() && std::filesystem::equivalent(a, b, ec);
}

// The build's rendering of a recipe, when there is one of this recipe no older than it.
std::filesystem::path renderedFor(const std::filesystem::path& recipe, const Renderings& r) {
  // Only the stem names the WAV, so a recipe from another folder must not match.
  if (r.rendered.empty() || !sameFolder(recipe.parent_path(), r.recipes)) return {};
  const auto wav = r.rendered / (recipe.stem().string() + ".wav");
  std::error_code ec;
  const auto wavTime = std::filesystem::last_write_time(wav, ec);
  if (ec) return {};
  const auto recipeTime = std::filesystem::last_write_time(recipe, ec);
  // A WAV with the same time as its recipe still counts as current.
  if (ec || wavTime < recipeTime) return {};
  return wav;
}

}  // namespace

// Affects only later loads: clips already in the cache stay.
void ClipLibrary::setRenderedDir(std::filesystem::path recipesDir, std::filesystem::path renderedDir) {
  std::lock_guard lock(mutex);
  renderings = {std::move(recipesDir), std::move(renderedDir)};
}

std::filesystem::path ClipLibrary::recipePath(const std::filesystem::path& contentDir, const std::string& name) {
  return contentDir / "audio" / "recipes" / (name + ".json");
}

std::shared_ptr<const AudioClip> ClipLibrary::get(const std::filesystem::path& contentDir, const std::string& reference) {
  // Any ".." is refused, even inside a name such as "a..b".
  if (reference.empty() || reference.find("..") != std::string::npos || reference.front() == '/') {
    throw AudioClipError("\"" + reference + "\" is not a clip name or a path inside the content folder");
  }
  auto endsWith = [&](const char* suffix) {
    const std::string_view s(suffix);
    // The strict comparison makes a bare ".wav" a recipe name, not a recording.
    return reference.size() > s.size() && reference.compare(reference.size() - s.size(), s.size(), s) == 0;
  };
  const bool ogg = endsWith(".ogg");
  const bool wav = ogg || endsWith(".wav");  // a recorded clip rather than a recipe
  const std::filesystem::path file = wav ? contentDir / reference : recipePath(contentDir, reference);
  if (reference.size() > kMaxContentNameBytes) {
    throw AudioClipError(readableContentMessage("sound \"" + reference + "\" has a name of " +
                                                std::to_string(reference.size()) + " characters, over the " +
                                                std::to_string(kMaxContentNameBytes) + "-character limit"));
  }
  std::error_code ec;
  // One file reached by different spellings, such as "a/./b.wav" and "a/b.wav", gets one key.
  std::string key = std::filesystem::weakly_canonical(file, ec).string();
  if (ec) key = file.lexically_normal().string();
  Renderings rendered;
  {
    std::lock_guard lock(mutex);
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    // Copied under the lock, so that renderedFor can work without it.
    rendered = renderings;
  }
  if (!std::filesystem::exists(file, ec)) {
    throw AudioClipError(file.string() + ": no such " + std::string(wav ? "clip" : "sound recipe"));
  }
  std::shared_ptr<const AudioClip> clip;
  if (wav) {
    clip = AudioClip::fromFile(file);
  } else if (const auto ready = renderedFor(file, rendered); !ready.empty()) {
    clip = AudioClip::fromFile(ready);
  } else {
    clip = Synthesiser::renderFile(file);
  }
  std::lock_guard lock(mutex);
  // If two threads load the same file at once, emplace keeps the first clip stored and both get
  // that one.
  return cache.emplace(key, std::move(clip)).first->second;
}

}  // namespace platform
