/*
 * Keeps one manager alive across scenes and passes sound names on to the table's entries. awake()
 * settles which copy stays; start(), PlaySound() and StopSound() all go through makePlayers(), so
 * an entry has its audio source before it is used.
 */
#include "menu/AudioManager.h"

#include "platform/core/World.h"

void AudioManager::awake() {
  if (!instance) {
    instance = this;
    world().dontDestroyOnLoad(gameObject());
  } else if (instance.get() != this) {
    // A later copy: the first manager and its players stay; this one never makes any.
    world().destroy(gameObject());
  }
}

void AudioManager::start() { makePlayers(); }

void AudioManager::makePlayers() {
  if (playersMade_) return;
  playersMade_ = true;
  for (size_t i = 0; i < sounds.size(); ++i) {
    // Taken by reference, since a copy would receive the source and be lost at the end of the
    // pass.
    Sound& s = sounds[i];
    auto& player = world().createObject("Sound_" + std::to_string(i) + "_" + s.name, &gameObject());
    s.SetSource(&player.addComponent<platform::AudioSource>());
  }
}

// The result points into `sounds`, so it must not be kept across a change to that vector.
Sound* AudioManager::find(const std::string& name) {
  for (Sound& s : sounds) {
    if (s.name == name) return &s;
  }
  return nullptr;
}

void AudioManager::PlaySound(const std::string& _name) {
  makePlayers();
  if (Sound* s = find(_name)) s->Play();
}

void AudioManager::StopSound(const std::string& _name) {
  makePlayers();
  if (Sound* s = find(_name)) s->Stop();
}

void AudioManager::Register(platform::TypeRegistry& registry) {
  registry.add<AudioManager>("AudioManager")
      .field("sounds", &AudioManager::sounds)
      .op("PlaySound", &AudioManager::PlaySound)
      .op("StopSound", &AudioManager::StopSound);
}
