#pragma once
// Registers the audio components and the field types content uses for sound:
//   clip   "ButtonClick" (a recipe in content/audio/recipes/), "audio/clips/x.wav" or ".ogg"
//   group  "Music", "SFX" or "Master" (a group of the mixer), null for the top group
//   mixer  "audio/mixer.json" (the game's mixer asset)

#include <memory>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/TypeRegistry.h"

namespace platform {

template <>
struct FieldCodec<std::shared_ptr<const AudioClip>> {
  static void read(const Json& j, std::shared_ptr<const AudioClip>& out, LoadContext& ctx);
};

template <>
struct FieldCodec<AudioMixerGroup> {
  static void read(const Json& j, AudioMixerGroup& out, LoadContext& ctx);
};

// The mixer: the audio service's, or none when the game runs without an audio service.
template <>
struct FieldCodec<AudioMixer*> {
  static void read(const Json& j, AudioMixer*& out, LoadContext& ctx);
};

void registerAudioComponents(TypeRegistry& registry);

}  // namespace platform
