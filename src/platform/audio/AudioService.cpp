/*
 * Plays AudioSource components through OpenAL, on a real device or into memory, and does nothing
 * when neither starts. play finds a voice, attaches a shared buffer or a stream, applies the
 * settings through refresh and starts it; after that lateFrame keeps positions and stream queues
 * current. voices_ ties a component to its OpenAL source by raw pointer, so forget has to run
 * before the component dies. A finished voice stays with its component until play needs it again
 * or reclaimVoice hands it to another. endStream is the common way to silence a voice, with or
 * without a stream.
 */
#include "platform/audio/AudioService.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/ClipStream.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"

namespace platform {

// A streamed clip playing on a voice: its place in the file and the buffers queued on the voice.
struct AudioService::Stream {
  std::shared_ptr<const AudioClip> clip;  // kept while it plays (the reader uses its layout)
  // Declared after clip so that it is destroyed first, while the clip it reads from still exists.
  std::unique_ptr<ClipStream> reader;
  ALuint buffers[kStreamBuffers] = {};
  std::vector<std::int16_t> block;        // one block of samples on its way to a buffer
  // Copied from the source by refresh and read at each fillBlock, so a change acts on the next
  // block read, not on those already queued.
  bool loop = false;
  bool ended = false;                     // every frame has been queued (not looping)
};

struct AudioService::Device {
  ALCdevice* device = nullptr;
  ALCcontext* context = nullptr;
  LPALCRENDERSAMPLESSOFT renderSamples = nullptr;  // loopback only
};

namespace {

constexpr int kRenderPieceFrames = AudioService::kLoopbackRate / 4;  // well under a stream's block

// The loopback device: OpenAL Soft mixing into memory at a format we choose.
bool openLoopback(ALCdevice*& device, ALCcontext*& context, LPALCRENDERSAMPLESSOFT& render) {
  if (alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback") == ALC_FALSE) return false;
  auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
  render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
  if (open == nullptr || render == nullptr) return false;
  device = open(nullptr);
  if (device == nullptr) return false;
  // Stereo floats fix the layout that mixInto relies on: two floats per frame. HRTF and the
  // limiter are off, so neither alters the rendered levels.
  const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT,
                               ALC_FORMAT_TYPE_SOFT,     ALC_FLOAT_SOFT,
                               ALC_FREQUENCY,            AudioService::kLoopbackRate,
                               ALC_HRTF_SOFT,            ALC_FALSE,
                               ALC_OUTPUT_LIMITER_SOFT,  ALC_FALSE,
                               0};
  context = alcCreateContext(device, attributes);
  if (context == nullptr) {
    alcCloseDevice(device);
    device = nullptr;
    return false;
  }
  return true;
}

// Whether this machine has anything to play sound on. Opening the default device where there is
// none makes the system's sound library print a screen of errors; a server or a CI machine has
// neither sound cards nor a sound server, so it is not tried there.
bool soundHardwareLikely() {
#if defined(__linux__) && !defined(__ANDROID__)
  if (std::getenv("ALSOFT_DRIVERS") != nullptr) return true;  // the user chose a driver
  std::error_code ec;
  if (std::filesystem::exists("/dev/snd", ec) && !std::filesystem::is_empty("/dev/snd", ec)) return true;
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime != nullptr) {
    const std::filesystem::path dir(runtime);
    if (std::filesystem::exists(dir / "pulse" / "native", ec) || std::filesystem::exists(dir / "pipewire-0", ec)) return true;
  }
  return std::getenv("PULSE_SERVER") != nullptr;
#else
  return true;
#endif
}

}  // namespace

// Tries the real device, then loopback, and leaves output_ at None when both fail. In that state
// no voice is ever created, so the methods that use OpenAL return early or find voices_ empty.
AudioService::AudioService(bool useDevice, const std::filesystem::path& mixerAsset) : al_(std::make_unique<Device>()) {
  if (!mixerAsset.empty() && std::filesystem::exists(mixerAsset)) {
    try {
      mixer_ = AudioMixer::load(mixerAsset);
      mixerAsset_ = mixerAsset;
    } catch (const AudioClipError& e) {
      log::error("{} (using the default mixer)", e.what());
    }
  }
  // Set after the load above, since assigning the loaded mixer also replaces onChanged. The
  // handler captures this, so the service has to stay at one address.
  mixer_.onChanged = [this] { applyAll(); };

  if (useDevice && !soundHardwareLikely()) {
    log::warn("no sound device found: the game runs without sound");
  } else if (useDevice) {
    al_->device = alcOpenDevice(nullptr);
    if (al_->device != nullptr) {
      al_->context = alcCreateContext(al_->device, nullptr);
      if (al_->context == nullptr) {
        alcCloseDevice(al_->device);
        al_->device = nullptr;
      } else {
        output_ = Output::Device;
      }
    }
    if (output_ != Output::Device) log::warn("no sound device could be opened: the game runs without sound");
  }
  if (output_ != Output::Device) {
    if (openLoopback(al_->device, al_->context, al_->renderSamples)) {
      output_ = Output::Loopback;
    } else {
      log::warn("OpenAL could not start: the game runs without sound");
      return;
    }
  }
  alcMakeContextCurrent(al_->context);
  alListener3f(AL_POSITION, 0, 0, 0);
  alListenerf(AL_GAIN, 1.0f);
  alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
}

AudioService::~AudioService() {
  if (output_ == Output::None) return;
  // Sources go before buffers, because OpenAL refuses to delete a buffer still attached to a
  // source; the context is released last, as the deletions need it current.
  for (auto& [source, voice] : voices_) {
    endStream(voice);
    alDeleteSources(1, &voice.id);
  }
  for (auto& [clip, buffer] : buffers_) alDeleteBuffers(1, &buffer.id);
  alcMakeContextCurrent(nullptr);
  alcDestroyContext(al_->context);
  alcCloseDevice(al_->device);
}

// Uploads a clip once and shares the buffer among all voices that play it. A failed upload is
// stored too, as id 0, so it is logged once and later plays give up quietly. Entries stay until
// the service is destroyed.
unsigned AudioService::bufferFor(const std::shared_ptr<const AudioClip>& clip) {
  auto it = buffers_.find(clip.get());
  if (it != buffers_.end()) return it->second.id;
  // 16-bit samples, as the clip keeps them: every OpenAL implementation takes them.
  const std::vector<std::int16_t>& pcm = clip->pcm();
  ALuint id = 0;
  alGenBuffers(1, &id);
  alBufferData(id, clip->channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, pcm.data(),
               static_cast<ALsizei>(pcm.size() * sizeof(std::int16_t)), clip->sampleRate());
  if (alGetError() != AL_NO_ERROR) {
    log::error("sound \"{}\" could not be loaded into the mixer", clip->name());
    alDeleteBuffers(1, &id);
    id = 0;
  }
  buffers_.emplace(clip.get(), Buffer{clip, id});
  return id;
}

// Takes the first voice that is neither playing nor paused and has no stream with blocks left to
// read. Its component loses its entry in voices_ and has to get a new voice on its next play.
unsigned AudioService::reclaimVoice() {
  for (auto it = voices_.begin(); it != voices_.end(); ++it) {
    ALint state = AL_PLAYING;
    alGetSourcei(it->second.id, AL_SOURCE_STATE, &state);
    if (state == AL_PLAYING || state == AL_PAUSED || (it->second.stream && !it->second.stream->ended)) continue;
    const unsigned id = it->second.id;
    endStream(it->second);
    // endStream leaves a whole clip's buffer attached, and OpenAL will not queue stream blocks on
    // a source that holds one.
    alSourcei(id, AL_BUFFER, 0);
    voices_.erase(it);
    return id;
  }
  return 0;
}

unsigned AudioService::voiceFor(AudioSource& source) {
  auto it = voices_.find(&source);
  if (it != voices_.end()) return it->second.id;
  ALuint id = 0;
  if (voices_.size() < kMaxVoices) {
    alGenSources(1, &id);
    if (alGetError() != AL_NO_ERROR) id = 0;
  }
  if (id == 0) id = reclaimVoice();
  if (id == 0) return 0;  // every voice is sounding: this sound is not heard
  // OpenAL caps a source's gain at AL_MAX_GAIN, 1 by default, which would undo boosts above 0 dB.
  alSourcef(id, AL_MAX_GAIN, AudioMixer::kMaxGain);
  voices_.emplace(&source, Voice{&source, id, nullptr});
  return id;
}

void AudioService::refresh(AudioSource& source) {
  if (output_ == Output::None) return;
  auto it = voices_.find(&source);
  if (it == voices_.end()) return;
  const unsigned id = it->second.id;
  Stream* stream = it->second.stream.get();
  if (stream != nullptr) stream->loop = source.loop;
  const float gain = std::clamp(source.volume, 0.0f, 1.0f) * mixer_.routeGain(source.output.name);
  alSourcef(id, AL_GAIN, std::min(gain, AudioMixer::kMaxGain));
  alSourcef(id, AL_PITCH, std::clamp(source.pitch, 0.01f, 4.0f));
  // A stream loops in its reader; OpenAL looping would replay the queued blocks instead.
  alSourcei(id, AL_LOOPING, source.loop && stream == nullptr ? AL_TRUE : AL_FALSE);
  if (source.spatial) {
    // Keeps the reference above zero and the maximum no smaller than it. With minDistance 2,
    // maxDistance 80 and rolloff 1, the distance factor is 2 / 8 = 0.25 at 8 metres and stays at 2
    // / 80 = 0.025 from 80 on.
    const float reference = std::max(source.minDistance, 0.01f);
    alSourcei(id, AL_SOURCE_RELATIVE, AL_FALSE);
    alSourcef(id, AL_REFERENCE_DISTANCE, reference);
    alSourcef(id, AL_MAX_DISTANCE, std::max(source.maxDistance, reference));
    alSourcef(id, AL_ROLLOFF_FACTOR, std::max(source.rolloff, 0.0f));
    const glm::vec3 p = source.transform().position();
    alSource3f(id, AL_POSITION, p.x, p.y, p.z);
  } else {
    // Two-dimensional sound: at the listener, no distance attenuation.
    alSourcei(id, AL_SOURCE_RELATIVE, AL_TRUE);
    // Position and rolloff are reset because the voice may have been spatial before.
    alSource3f(id, AL_POSITION, 0, 0, 0);
    alSourcef(id, AL_ROLLOFF_FACTOR, 0);
  }
}

void AudioService::applyAll() {
  for (auto& [key, voice] : voices_) refresh(*voice.source);
}

// Starts the clip from its first frame. The listener is placed afresh for the distance test, as
// its object may have moved since the last lateFrame.
void AudioService::play(AudioSource& source) {
  if (output_ == Output::None || !source.clip || source.clip->frames() == 0) return;
  // A one-shot too far away to be heard does not take a voice; a loop may come into earshot.
  if (source.spatial && !source.loop &&
      glm::distance(source.transform().position(), placeListener()) > std::max(source.maxDistance, source.minDistance)) {
    stop(source);
    return;
  }
  const unsigned voice = voiceFor(source);
  if (voice == 0) return;
  Voice& v = voices_.at(&source);
  // Must come before a buffer is attached, since OpenAL rejects a new AL_BUFFER on a playing
  // source.
  endStream(v);  // from the beginning, also when it was playing
  if (source.clip->streamed()) {
    if (!startStream(v, source)) return;
  } else {
    const unsigned buffer = bufferFor(source.clip);
    if (buffer == 0) return;
    alSourcei(voice, AL_BUFFER, static_cast<ALint>(buffer));
  }
  // After the stream is set up, because refresh chooses OpenAL looping by whether the voice has
  // one, and before playing, so the first samples have the right gain and place.
  refresh(source);
  alSourceRewind(voice);
  alSourcePlay(voice);
}

bool AudioService::startStream(Voice& voice, AudioSource& source) {
  auto stream = std::make_unique<Stream>();
  stream->clip = source.clip;
  try {
    stream->reader = std::make_unique<ClipStream>(*stream->clip);
  } catch (const AudioClipError& e) {
    log::error("sound \"{}\" cannot play: {}", source.clip->name(), e.what());
    return false;
  }
  stream->loop = source.loop;
  alGenBuffers(kStreamBuffers, stream->buffers);
  if (alGetError() != AL_NO_ERROR) {
    log::error("sound \"{}\" could not be given its stream's buffers", source.clip->name());
    return false;
  }
  // Handed over before filling, since fillBlock works through voice.stream and resets it when
  // reading fails. A clip of 1.5 seconds that does not loop fills two blocks and leaves the other
  // two buffers unqueued until endStream deletes them.
  voice.stream = std::move(stream);
  for (int i = 0; i < kStreamBuffers && voice.stream; ++i) {
    ALuint buffer = voice.stream->buffers[i];
    if (!fillBlock(voice, buffer)) break;
    alSourceQueueBuffers(voice.id, 1, &buffer);
  }
  return voice.stream != nullptr;  // null when the file failed
}

// Leaves queueing to the caller. False covers both a normal end, where the stream stays so that
// queued blocks play out, and a failure, where endStream has already removed it; callers tell them
// apart by voice.stream.
bool AudioService::fillBlock(Voice& voice, unsigned buffer) {
  Stream& s = *voice.stream;
  if (s.ended) return false;
  const auto channels = static_cast<std::size_t>(s.clip->channels());
  const auto frames = static_cast<std::size_t>(std::max(1.0, kStreamBlockSeconds * s.clip->sampleRate()));
  s.block.resize(frames * channels);
  std::size_t got = 0;
  try {
    got = s.reader->fill(s.block.data(), frames, s.loop);
  } catch (const AudioClipError& e) {
    log::error("sound \"{}\" stopped: {}", s.clip->name(), e.what());
    endStream(voice);
    return false;
  }
  // A 2.5-second clip without looping gives two full blocks and a half one, which sets ended; a
  // 2-second clip gives two full ones and then an empty read.
  if (got < frames) s.ended = true;
  if (got == 0) return false;
  alBufferData(buffer, channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, s.block.data(),
               static_cast<ALsizei>(got * channels * sizeof(std::int16_t)), s.clip->sampleRate());
  if (alGetError() == AL_NO_ERROR) return true;
  // Logged before endStream, which destroys the Stream that s refers to.
  log::error("sound \"{}\" stopped: the mixer refused a block of its samples", s.clip->name());
  endStream(voice);
  return false;
}

// The order matters: OpenAL will not detach buffers from a playing source, nor delete buffers
// still attached to one. For a voice without a stream it only stops the sound.
void AudioService::endStream(Voice& voice) {
  alSourceStop(voice.id);
  if (!voice.stream) return;
  alSourcei(voice.id, AL_BUFFER, 0);  // unqueues every buffer of the stopped voice
  alDeleteBuffers(kStreamBuffers, voice.stream->buffers);
  voice.stream.reset();
}

void AudioService::feedStreams() {
  for (auto& [key, voice] : voices_) {
    if (!voice.stream) continue;
    ALint processed = 0;
    alGetSourcei(voice.id, AL_BUFFERS_PROCESSED, &processed);
    for (; processed > 0 && voice.stream; --processed) {
      ALuint buffer = 0;
      alSourceUnqueueBuffers(voice.id, 1, &buffer);
      if (fillBlock(voice, buffer)) alSourceQueueBuffers(voice.id, 1, &buffer);
    }
    if (!voice.stream) continue;  // its file failed
    ALint state = AL_STOPPED, queued = 0;
    alGetSourcei(voice.id, AL_SOURCE_STATE, &state);
    alGetSourcei(voice.id, AL_BUFFERS_QUEUED, &queued);
    if (state != AL_STOPPED) continue;
    if (queued > 0 && !voice.stream->ended) {
      alSourcePlay(voice.id);  // it ran dry while the frame was late: on again
    } else if (voice.stream->ended) {
      endStream(voice);  // played to its end
    }
  }
}

size_t AudioService::streamCount() const {
  return static_cast<size_t>(std::count_if(voices_.begin(), voices_.end(), [](const auto& v) { return v.second.stream != nullptr; }));
}

void AudioService::stop(AudioSource& source) {
  if (output_ == Output::None) return;
  // The voice stays with the source for its next play. Dropping the stream also keeps feedStreams
  // from starting it again.
  if (auto it = voices_.find(&source); it != voices_.end()) endStream(it->second);
}

bool AudioService::isPlaying(const AudioSource& source) const {
  if (output_ == Output::None) return false;
  auto it = voices_.find(&source);
  if (it == voices_.end()) return false;
  // A stream that ran dry during a late frame is still playing: the next frame starts it again.
  if (it->second.stream && !it->second.stream->ended) return true;
  ALint state = AL_STOPPED;
  alGetSourcei(it->second.id, AL_SOURCE_STATE, &state);
  return state == AL_PLAYING;
}

// The pointer in voices_ must not outlive the component. With no output the map is empty, so no
// OpenAL call is made.
void AudioService::forget(AudioSource& source) {
  auto it = voices_.find(&source);
  if (it == voices_.end()) return;
  endStream(it->second);
  alDeleteSources(1, &it->second.id);
  voices_.erase(it);
}

std::vector<float> AudioService::renderMix(int frames) {
  if (output_ != Output::Loopback || frames <= 0) return {};
  std::vector<float> out(static_cast<size_t>(frames) * 2);
  mixInto(out.data(), frames);
  return out;
}

void AudioService::mixInto(float* out, int frames) {
  // One piece is enough, since each overwrites the last. A call for 30000 frames renders 11025,
  // 11025 and 7950.
  if (out == nullptr) scratch_.resize(static_cast<size_t>(std::min(frames, kRenderPieceFrames)) * 2);
  for (int done = 0; done < frames;) {
    feedStreams();
    const int piece = std::min(frames - done, kRenderPieceFrames);
    al_->renderSamples(al_->device, out != nullptr ? out + static_cast<ptrdiff_t>(done) * 2 : scratch_.data(), piece);
    done += piece;
  }
}

void AudioService::addListener(AudioListener& listener) { listeners_.push_back(&listener); }

void AudioService::removeListener(AudioListener& listener) { std::erase(listeners_, &listener); }

glm::vec3 AudioService::placeListener() {
  if (listeners_.empty()) return glm::vec3(0.0f);
  const Transform& t = listeners_.front()->transform();
  const glm::vec3 p = t.position();
  const glm::vec3 forward = t.forward();
  const glm::vec3 up = t.up();
  const ALfloat orientation[6] = {forward.x, forward.y, forward.z, up.x, up.y, up.z};
  alListener3f(AL_POSITION, p.x, p.y, p.z);
  alListenerfv(AL_ORIENTATION, orientation);
  return p;
}

void AudioService::placeSpatialVoices() {
  for (auto& [key, voice] : voices_) {
    if (!voice.source->spatial) continue;
    ALint state = AL_STOPPED;
    alGetSourcei(voice.id, AL_SOURCE_STATE, &state);
    // A silent voice can wait, because refresh places it when it is played.
    if (state != AL_PLAYING) continue;
    const glm::vec3 p = voice.source->transform().position();
    alSource3f(voice.id, AL_POSITION, p.x, p.y, p.z);
  }
}

void AudioService::lateFrame(World& world, float /*dt*/) {
  if (output_ == Output::None) return;
  placeListener();
  placeSpatialVoices();
  // Loopback refills inside mixInto, between pieces, so only a device needs it here.
  if (output_ == Output::Device) feedStreams();
  if (output_ != Output::Loopback || !renderEachFrame_ || voices_.empty()) return;
  // Keep the silent mix in step with real time, so sounds end when they would have been heard.
  owedFrames_ += world.time().unscaledDeltaTime * kLoopbackRate;
  const int frames = static_cast<int>(owedFrames_);
  // The fraction is carried over: a frame of 1/64 second owes 689.0625, renders 689 and keeps
  // 0.0625.
  owedFrames_ -= frames;
  mixInto(nullptr, frames);
}

}  // namespace platform
