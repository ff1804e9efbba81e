#pragma once
// The game's mixer: a tree of groups (Master, and under it Music and SFX) whose levels are set
// through exposed parameters by name, in decibels. 0 dB is unity, −80 dB and below is silence,
// and a level may boost up to kMaxLevelDb. A source routed to a group is heard at its own volume
// times the gain of its group and of every group above it.
//
// The mixer asset is content/audio/mixer.json (groups, their parents, the exposed parameter of
// each and its starting level); without the file the mixer is the default tree above at 0 dB.

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace platform {

class AudioMixer {
 public:
  static constexpr float kSilenceDb = -80.0f;  // at or below: silent
  static constexpr float kMaxLevelDb = 20.0f;  // highest level a parameter takes (10× gain)
  static constexpr float kMaxGain = 10.0f;     // highest gain of a whole route, whatever the levels

  // Master, with Music and SFX under it, exposed as "Master", "Music" and "SFX" at 0 dB.
  AudioMixer();
  // Reads a mixer asset; AudioClipError naming the file when it is malformed.
  static AudioMixer load(const std::filesystem::path& file);
  static AudioMixer fromJson(const nlohmann::json& asset, const std::string& where);

  // Sets an exposed parameter (clamped to [kSilenceDb, kMaxLevelDb]); false when no parameter has
  // that name or the value is not a number.
  bool setFloat(std::string_view parameter, float decibels);
  // Reads an exposed parameter into `decibels`; false when there is none by that name.
  bool getFloat(std::string_view parameter, float& decibels) const;

  // Whether a group of that name exists.
  [[nodiscard]] bool hasGroup(std::string_view group) const;
  // The linear gain of a route through `group` and its ancestors; an unknown or empty group is
  // routed straight to the top group.
  [[nodiscard]] float routeGain(std::string_view group) const;

  // The name of the top group ("Master").
  [[nodiscard]] const std::string& topGroup() const { return groups_.front().name; }

  // Decibels to a linear gain: 0 at or below kSilenceDb.
  static float gainOf(float decibels);

  // Called after every change of a parameter (the audio service re-applies source gains).
  std::function<void()> onChanged;

 private:
  struct Group {
    std::string name;
    int parent = -1;        // index into groups_, -1 for the top group
    std::string parameter;  // exposed parameter name, empty when not exposed
    float levelDb = 0;
  };
  [[nodiscard]] int indexOf(std::string_view group) const;

  std::vector<Group> groups_;  // the top group first
};

}  // namespace platform
