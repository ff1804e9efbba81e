#pragma once
// Where clips come from: a content reference is either a WAV file under content/
// ("audio/clips/door.wav") or the name of a recipe in content/audio/recipes/ ("ButtonClick"),
// synthesised the first time it is asked for. The build renders every recipe ahead of time into
// a folder of WAV files (see setRenderedDir); a rendered file at least as new as its recipe is
// read instead of synthesising again. Clips are cached for the whole run, so every scene that
// names a sound shares one copy.

#include <filesystem>
#include <memory>
#include <string>

#include "platform/audio/AudioClip.h"

namespace platform {

class ClipLibrary {
 public:
  // The clip a reference names; AudioClipError naming the file and the problem otherwise.
  static std::shared_ptr<const AudioClip> get(const std::filesystem::path& contentDir, const std::string& reference);
  // The folder of WAV files the build rendered from the recipes (none: always synthesise).
  static void setRenderedDir(std::filesystem::path dir);
  // The recipe file a recipe name stands for.
  static std::filesystem::path recipePath(const std::filesystem::path& contentDir, const std::string& name);
};

}  // namespace platform
