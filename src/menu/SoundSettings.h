#pragma once
// The sound settings panel: three sliders (music, effects, master) whose values are the mixer's
// levels in decibels, passed to the mixer unchanged. Each move of a slider sets its mixer
// parameter and is saved at once; each time the panel is shown, the sliders and the mixer take
// the saved levels (0 dB on a fresh install).

#include "platform/audio/AudioComponents.h"
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/Widgets.h"

namespace platform {
class KeyValueStore;
}

class SoundSettings : public platform::Behaviour {
 public:
  platform::AudioMixer* MasterMixer = nullptr;    // the game's mixer; none in a run without sound
  platform::Ref<platform::Slider> MusicSlider;     // range in dB, e.g. -80..0
  platform::Ref<platform::Slider> SFXSlider;
  platform::Ref<platform::Slider> MasterSlider;
  float musicSliderValue = 0;   // dB last set on each slider (a move, or the saved level shown)
  float SFXSliderValue = 0;
  float MasterSliderValue = 0;

  void SetMusicVol(float musicLvl);
  void SetSFXVol(float sfxLvl);
  void SetMasterVol(float masterLvl);
  // Saves the three levels held.
  void UpdateValues();

  // Connects the sliders' value changes to the setters above.
  void awake() override;
  // Shows the saved levels on the sliders, holds them, and applies them to the mixer.
  void onEnable() override;

  static void Register(platform::TypeRegistry& registry);

 private:
  [[nodiscard]] platform::KeyValueStore* store() const;
  void connect(const platform::Ref<platform::Slider>& slider, void (SoundSettings::*set)(float));
  // Loads one saved level onto its slider; returns the level for the mixer.
  float load(const char* key, const platform::Ref<platform::Slider>& slider) const;
  void setMixer(const char* parameter, float level);
};
