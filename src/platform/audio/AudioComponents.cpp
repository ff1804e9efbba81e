/*
 * Turns the JSON values of sound fields into clips, mixer groups and the mixer, and registers the
 * audio components under their content names. Each reader treats null as "none" before it checks
 * for a string, and reports a bad value as a FieldError. The group and mixer readers look up the
 * world's AudioService and still accept a string when there is none.
 */
#include "platform/audio/AudioComponents.h"

#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioService.h"
#include "platform/audio/ClipLibrary.h"
#include "platform/core/World.h"

namespace platform {

void FieldCodec<std::shared_ptr<const AudioClip>>::read(const Json& j, std::shared_ptr<const AudioClip>& out, LoadContext& ctx) {
  if (j.is_null()) {
    out.reset();
    return;
  }
  if (!j.is_string()) throw FieldError("expected a clip name or a .wav or .ogg path, got " + jsonKind(j));
  // Clip errors are turned into FieldError, so a missing or broken sound is reported in the same
  // way as a value of the wrong kind.
  try {
    out = ClipLibrary::get(ctx.contentPath(""), j.get<std::string>());
  } catch (const AudioClipError& e) {
    throw FieldError(e.what());
  }
}

void FieldCodec<AudioMixerGroup>::read(const Json& j, AudioMixerGroup& out, LoadContext& ctx) {
  if (j.is_null()) {
    out = {};
    return;
  }
  if (!j.is_string()) throw FieldError("expected a mixer group name, got " + jsonKind(j));
  const auto name = j.get<std::string>();
  // The name can be checked only against a live mixer; without the service it is stored unchecked.
  if (auto* audio = ctx.world().service<AudioService>(); audio != nullptr && !audio->mixer().hasGroup(name)) {
    throw FieldError("the mixer has no group \"" + name + "\"");
  }
  out.name = name;
}

void FieldCodec<AudioMixer*>::read(const Json& j, AudioMixer*& out, LoadContext& ctx) {
  if (j.is_null()) {
    out = nullptr;
    return;
  }
  if (!j.is_string()) throw FieldError("expected the mixer asset's path, got " + jsonKind(j));
  auto* audio = ctx.world().service<AudioService>();
  if (audio == nullptr) {
    out = nullptr;  // no sound in this run: scripts skip the mixer
    return;
  }
  // Both paths are normalised before comparison, so "audio/../audio/mixer.json" matches
  // "audio/mixer.json". The check is skipped when the service names no asset.
  const auto asked = std::filesystem::weakly_canonical(ctx.contentPath(j.get<std::string>()));
  if (!audio->mixerAsset().empty() && asked != std::filesystem::weakly_canonical(audio->mixerAsset())) {
    throw FieldError("the game's mixer is " + audio->mixerAsset().filename().string() + ", not \"" + j.get<std::string>() + "\"");
  }
  // Points at the service's own mixer, so the field does not own it.
  out = &audio->mixer();
}

// The strings are the keys that content uses, so renaming one breaks the content that names it.
void registerAudioComponents(TypeRegistry& registry) {
  registry.add<AudioSource>("AudioSource")
      .field("clip", &AudioSource::clip)
      .field("output", &AudioSource::output)
      .field("volume", &AudioSource::volume)
      .field("pitch", &AudioSource::pitch)
      .field("loop", &AudioSource::loop)
      .field("playOnAwake", &AudioSource::playOnAwake)
      .field("spatial", &AudioSource::spatial)
      .field("minDistance", &AudioSource::minDistance)
      .field("maxDistance", &AudioSource::maxDistance)
      .field("rolloff", &AudioSource::rolloff)
      .op("Play", &AudioSource::Play)
      .op("Stop", &AudioSource::Stop);
  registry.add<AudioListener>("AudioListener");
}

}  // namespace platform
