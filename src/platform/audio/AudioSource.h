#pragma once
// A sound emitter on a scene object: a clip, the mixer group it is routed to, its volume, pitch
// and looping. Play starts the clip from its beginning (restarting it when it is already
// playing); Stop ends it. Without an audio service it does nothing.
//
// A spatial source is heard from where its object is: it follows the object while it plays, pans
// to its side of the listener (the AudioListener, on the main camera) and fades with distance,
// at full volume within minDistance, to minDistance / distance of it further out (OpenAL's
// inverse-distance model with `rolloff` 1), and not started at all beyond maxDistance unless it
// loops. A plain source plays at the listener, as music and the interface do.

#include <memory>
#include <string>

#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"

namespace platform {

class TypeRegistry;

// A mixer group by name ("Music", "SFX"); empty routes to the top group.
struct AudioMixerGroup {
  std::string name;
  friend bool operator==(const AudioMixerGroup&, const AudioMixerGroup&) = default;
};

class AudioSource : public Component {
 public:
  std::shared_ptr<const AudioClip> clip;  // what is played; none: Play does nothing
  AudioMixerGroup output;                 // mixer group the source is routed to
  float volume = 1.0f;                    // linear gain 0..1
  float pitch = 1.0f;                     // playback speed factor (also shifts the pitch)
  bool loop = false;
  bool playOnAwake = false;               // start playing when the object is first created
  bool spatial = false;                   // placed at its object and fading with distance
  float minDistance = 2.0f;               // metres within which a spatial sound is at full volume
  float maxDistance = 80.0f;              // metres beyond which it fades no further and a one-shot is not started
  float rolloff = 1.0f;                   // how fast it fades past minDistance (1: as 1 / distance)

  void Play();
  void Stop();
  [[nodiscard]] bool isPlaying() const;
  // Pushes changed volume, pitch, loop or output to a playing sound.
  void apply();

  void awake() override;
  void onDisable() override;
  void onDestroy() override;
};

}  // namespace platform
