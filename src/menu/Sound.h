#pragma once
// One named entry of the sound manager's table: what to play, through which mixer group, how
// loud, at what pitch and whether it loops. Edited in the scene as an element of
// AudioManager.sounds; `source` is the player the manager makes for it at start-up.

#include <memory>
#include <string>

#include "platform/audio/AudioComponents.h"
#include "platform/core/Ref.h"

class Sound {
 public:
  std::string name;                            // the name the sound is requested by
  std::shared_ptr<const platform::AudioClip> clip;
  platform::AudioMixerGroup mixer;             // the group the sound is routed to
  float volume = 0.7f;                         // linear, applied on every play
  float pitch = 1.0f;                          // applied on every play
  bool loop = false;
  platform::Ref<platform::AudioSource> source;  // the player object's source; none before start-up

  // Takes the player's source and gives it this entry's clip, group and loop flag.
  void SetSource(platform::AudioSource* _source);
  // Applies volume and pitch and starts the clip from its beginning.
  void Play();
  void Stop();

  static void describeFields(platform::FieldList<Sound>& f);
};
