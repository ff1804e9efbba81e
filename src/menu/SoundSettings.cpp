#include "menu/SoundSettings.h"

#include "platform/core/World.h"
#include "platform/save/KeyValueStore.h"

namespace {
// Saved floats (decibels) and the mixer's exposed parameters.
constexpr const char* kMusicKey = "MusicValue";
constexpr const char* kSFXKey = "SFXValue";
constexpr const char* kMasterKey = "MasterValue";
constexpr const char* kMusicParameter = "Music";
constexpr const char* kSFXParameter = "SFX";
constexpr const char* kMasterParameter = "Master";
}  // namespace

platform::KeyValueStore* SoundSettings::store() const { return world().service<platform::KeyValueStore>(); }

void SoundSettings::connect(const platform::Ref<platform::Slider>& slider, void (SoundSettings::*set)(float)) {
  if (!slider) return;
  // A slider's change carries its new value, which a binding in the scene cannot pass on.
  slider->onValueChanged.addListener([self = platform::Ref<SoundSettings>(this), slider, set] {
    if (self && slider) (self.get()->*set)(slider->value);
  });
}

void SoundSettings::awake() {
  connect(MusicSlider, &SoundSettings::SetMusicVol);
  connect(SFXSlider, &SoundSettings::SetSFXVol);
  connect(MasterSlider, &SoundSettings::SetMasterVol);
}

float SoundSettings::load(const char* key, const platform::Ref<platform::Slider>& slider) const {
  const platform::KeyValueStore* saved = store();
  const float level = saved != nullptr ? saved->getFloat(key, 0.0f) : 0.0f;
  if (!slider) return level;
  slider->setValueWithoutNotify(level);
  // A saved level outside the slider's range (a damaged save) reaches the mixer as the slider shows it.
  return slider->value;
}

void SoundSettings::setMixer(const char* parameter, float level) {
  if (MasterMixer != nullptr) MasterMixer->setFloat(parameter, level);
}

void SoundSettings::onEnable() {
  const float music = load(kMusicKey, MusicSlider);
  const float sfx = load(kSFXKey, SFXSlider);
  const float master = load(kMasterKey, MasterSlider);
  // The sliders now show these levels, so they are the ones UpdateValues keeps: saving before any
  // move must not put 0 dB over the player's saved levels.
  musicSliderValue = music;
  SFXSliderValue = sfx;
  MasterSliderValue = master;
  setMixer(kMusicParameter, music);
  setMixer(kSFXParameter, sfx);
  setMixer(kMasterParameter, master);
}

void SoundSettings::SetMusicVol(float musicLvl) {
  setMixer(kMusicParameter, musicLvl);
  musicSliderValue = musicLvl;
  if (auto* saved = store()) saved->setFloat(kMusicKey, musicLvl);
}

void SoundSettings::SetSFXVol(float sfxLvl) {
  setMixer(kSFXParameter, sfxLvl);
  SFXSliderValue = sfxLvl;
  if (auto* saved = store()) saved->setFloat(kSFXKey, sfxLvl);
}

void SoundSettings::SetMasterVol(float masterLvl) {
  setMixer(kMasterParameter, masterLvl);
  MasterSliderValue = masterLvl;
  if (auto* saved = store()) saved->setFloat(kMasterKey, masterLvl);
}

void SoundSettings::UpdateValues() {
  auto* saved = store();
  if (saved == nullptr) return;
  // The three levels are one setting of the player's: one commit.
  platform::KeyValueStore::Transaction together(*saved);
  saved->setFloat(kMusicKey, musicSliderValue);
  saved->setFloat(kMasterKey, MasterSliderValue);
  saved->setFloat(kSFXKey, SFXSliderValue);
  together.commit();
}

void SoundSettings::Register(platform::TypeRegistry& registry) {
  registry.add<SoundSettings>("SoundSettings")
      .field("MasterMixer", &SoundSettings::MasterMixer)
      .field("MusicSlider", &SoundSettings::MusicSlider)
      .field("SFXSlider", &SoundSettings::SFXSlider)
      .field("MasterSlider", &SoundSettings::MasterSlider)
      .field("musicSliderValue", &SoundSettings::musicSliderValue)
      .field("SFXSliderValue", &SoundSettings::SFXSliderValue)
      .field("MasterSliderValue", &SoundSettings::MasterSliderValue)
      .op("SetMusicVol", &SoundSettings::SetMusicVol)
      .op("SetSFXVol", &SoundSettings::SetSFXVol)
      .op("SetMasterVol", &SoundSettings::SetMasterVol)
      .op("UpdateValues", &SoundSettings::UpdateValues);
}
