#pragma once
// A sound emitter on a scene object: a clip, the mixer group it is routed to, its volume, pitch
// and looping. Play starts the clip from its beginning (restarting it when it is already
// playing); Stop ends it. Without an audio service it does nothing.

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
