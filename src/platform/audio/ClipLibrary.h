#pragma once
// Where clips come from: a content reference is either a WAV or Ogg Vorbis file under content/
// ("audio/clips/door.wav", "audio/clips/rain.ogg") or the name of a recipe in content/audio/recipes/ ("ButtonClick"),
// synthesised the first time it is asked for. The build renders every recipe ahead of time into
// a folder of WAV files (see setRenderedDir); a rendering of a recipe at least as new as the
// recipe is read instead of synthesising again. A file longer than AudioClip::kStreamAboveSeconds
// (the music loops) is streamed from it as it plays; shorter ones are read whole. Clips are cached
// for the whole run, so every scene that names a sound shares one copy.

#include <filesystem>
#include <memory>
#include <string>

#include "platform/audio/AudioClip.h"

namespace platform {

class ClipLibrary {
 public:
  // The clip a reference names; AudioClipError naming the file and the problem otherwise.
  static std::shared_ptr<const AudioClip> get(const std::filesystem::path& contentDir, const std::string& reference);
  // The folder of WAV files the build rendered from a folder of recipes; recipes elsewhere are
  // always synthesised. By default: the build tree's renderings of the source tree's recipes.
  static void setRenderedDir(std::filesystem::path recipesDir, std::filesystem::path renderedDir);
  // The recipe file a recipe name stands for.
  static std::filesystem::path recipePath(const std::filesystem::path& contentDir, const std::string& name);
};

}  // namespace platform
