#pragma once
// Makes clips from recipes: small JSON descriptions of a sound (content/audio/recipes/*.json,
// format in docs/content.md). An effect is a list of layers (an oscillator or noise with a pitch
// glide, an envelope, a filter, vibrato, tremolo, repeats); a music loop is a key, a tempo, chord
// progressions in sections and instruments that play them (pad, bass, arpeggio, a generated
// melody, drums). The same recipe and seed always give the same samples.

#include <filesystem>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/audio/AudioClip.h"

namespace platform {

class Synthesiser {
 public:
  // Renders a recipe; AudioClipError naming `name` and the problem when the recipe is wrong.
  static std::shared_ptr<const AudioClip> render(const std::string& name, const nlohmann::json& recipe);
  // Reads and renders a recipe file; the clip is named after the file ("ButtonClick.json").
  static std::shared_ptr<const AudioClip> renderFile(const std::filesystem::path& file);
};

}  // namespace platform
