/*
 * Keeps the audio service's listeners in step with which components are enabled; without a
 * service, both calls do nothing.
 */
#include "platform/audio/AudioListener.h"

#include "platform/audio/AudioService.h"
#include "platform/core/World.h"

namespace platform {

void AudioListener::onEnable() {
  if (auto* audio = world().service<AudioService>()) audio->addListener(*this);
}

void AudioListener::onDisable() {
  if (auto* audio = world().service<AudioService>()) audio->removeListener(*this);
}

}  // namespace platform
