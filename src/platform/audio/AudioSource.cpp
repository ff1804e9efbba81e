/*
 * Passes each call on to the world's AudioService, which keeps the playing state; with no service,
 * calls do nothing and isPlaying is false.
 */
#include "platform/audio/AudioSource.h"

#include "platform/audio/AudioService.h"
#include "platform/core/World.h"

namespace platform {

void AudioSource::Play() {
  if (auto* audio = world().service<AudioService>()) audio->play(*this);
}

void AudioSource::Stop() {
  if (auto* audio = world().service<AudioService>()) audio->stop(*this);
}

bool AudioSource::isPlaying() const {
  const auto* audio = world().service<AudioService>();
  return audio != nullptr && audio->isPlaying(*this);
}

void AudioSource::apply() {
  if (auto* audio = world().service<AudioService>()) audio->refresh(*this);
}

void AudioSource::awake() {
  if (playOnAwake && enabled()) Play();
}

void AudioSource::onDisable() { Stop(); }

// The service holds a raw pointer to this source, so it has to let go first.
void AudioSource::onDestroy() {
  if (auto* audio = world().service<AudioService>()) audio->forget(*this);
}

}  // namespace platform
