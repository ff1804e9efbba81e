/*
 * Keeps the group tree as a flat list in which a parent comes before its children, and turns
 * decibel levels into linear gains. The list is the built-in one or is read by load, which parses
 * a file and hands it to fromJson for checking. setFloat stores a clamped level and then fires
 * onChanged; routeGain recomputes its product from the stored levels at each call, so no cached
 * gain can go stale.
 */
#include "platform/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>
#include <fstream>

#include "platform/audio/AudioClip.h"

namespace platform {

AudioMixer::AudioMixer() {
  groups_ = {{"Master", -1, "Master", 0}, {"Music", 0, "Music", 0}, {"SFX", 0, "SFX", 0}};
}

AudioMixer AudioMixer::load(const std::filesystem::path& file) {
  std::ifstream in(file);
  if (!in) throw AudioClipError(file.string() + ": cannot be opened");
  // Covers wrong value types met by value() in fromJson as well as parse errors; an AudioClipError
  // from fromJson passes through as it is.
  try {
    return fromJson(nlohmann::json::parse(in), file.string());
  } catch (const nlohmann::json::exception& e) {
    throw AudioClipError(file.string() + ": " + e.what());
  }
}

AudioMixer AudioMixer::fromJson(const nlohmann::json& asset, const std::string& where) {
  // {"groups": [{"name": "Master", "parameter": "Master", "level": 0},
  //             {"name": "Music", "parent": "Master", "parameter": "Music", "level": 0}, ...]}
  if (!asset.is_object() || !asset.contains("groups") || !asset["groups"].is_array() || asset["groups"].empty()) {
    throw AudioClipError(where + ": a mixer is {\"groups\": [ ... ]} with the top group first");
  }
  AudioMixer mixer;
  mixer.groups_.clear();
  for (const auto& g : asset["groups"]) {
    Group group;
    group.name = g.value("name", "");
    if (group.name.empty()) throw AudioClipError(where + ": a group has no name");
    if (mixer.indexOf(group.name) >= 0) throw AudioClipError(where + ": group \"" + group.name + "\" is defined twice");
    group.parameter = g.value("parameter", "");
    group.levelDb = std::clamp(g.value("level", 0.0f), kSilenceDb, kMaxLevelDb);
    if (mixer.groups_.empty()) {
      if (g.contains("parent")) throw AudioClipError(where + ": the first group is the top one and has no parent");
    } else {
      const std::string parent = g.value("parent", "");
      // Looked up before this group is appended, so a parent's index is lower than its child's and
      // no cycle can form; a missing parent reads as "", which matches no group.
      group.parent = mixer.indexOf(parent);
      if (group.parent < 0) {
        throw AudioClipError(where + ": group \"" + group.name + "\": parent \"" + parent + "\" is not a group defined before it");
      }
    }
    mixer.groups_.push_back(std::move(group));
  }
  return mixer;
}

int AudioMixer::indexOf(std::string_view group) const {
  for (size_t i = 0; i < groups_.size(); ++i) {
    if (groups_[i].name == group) return static_cast<int>(i);
  }
  return -1;
}

bool AudioMixer::setFloat(std::string_view parameter, float decibels) {
  // std::clamp would let a NaN through into the gains.
  if (std::isnan(decibels)) return false;
  for (Group& g : groups_) {
    if (!g.parameter.empty() && g.parameter == parameter) {
      g.levelDb = std::clamp(decibels, kSilenceDb, kMaxLevelDb);
      if (onChanged) onChanged();
      return true;
    }
  }
  return false;
}

bool AudioMixer::getFloat(std::string_view parameter, float& decibels) const {
  for (const Group& g : groups_) {
    if (!g.parameter.empty() && g.parameter == parameter) {
      decibels = g.levelDb;
      return true;
    }
  }
  return false;
}

bool AudioMixer::hasGroup(std::string_view group) const { return indexOf(group) >= 0; }

float AudioMixer::gainOf(float decibels) {
  // The formula alone would give 0.0001 at -80 dB, not silence.
  if (decibels <= kSilenceDb) return 0.0f;
  return std::pow(10.0f, std::min(decibels, kMaxLevelDb) / 20.0f);
}

float AudioMixer::routeGain(std::string_view group) const {
  int i = indexOf(group);
  if (i < 0) i = 0;
  float gain = 1.0f;
  for (; i >= 0; i = groups_[static_cast<size_t>(i)].parent) gain *= gainOf(groups_[static_cast<size_t>(i)].levelDb);
  // Two groups at +20 dB multiply to 10 * 10 = 100, which the cap brings back to 10.
  return std::min(gain, kMaxGain);
}

}  // namespace platform
