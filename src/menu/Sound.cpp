/*
 * Copies an entry's settings onto its audio source: clip, group and loop flag in SetSource, volume
 * and pitch in Play, so a changed volume is applied at the next Play.
 */
#include "menu/Sound.h"

void Sound::SetSource(platform::AudioSource* _source) {
  // A null source is stored too, and turns Play and Stop into no-ops.
  source = _source;
  if (!source) return;
  source->clip = clip;
  source->output = mixer;
  source->loop = loop;
}

void Sound::Play() {
  if (!source) return;
  source->volume = volume;
  source->pitch = pitch;
  source->Play();
}

void Sound::Stop() {
  if (source) source->Stop();
}

void Sound::describeFields(platform::FieldList<Sound>& f) {
  f.field("name", &Sound::name)
      .field("clip", &Sound::clip)
      .field("mixer", &Sound::mixer)
      .field("volume", &Sound::volume)
      .field("pitch", &Sound::pitch)
      .field("loop", &Sound::loop);
}
