#include "platform/audio/AudioService.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace platform {

struct AudioService::Device {
  ALCdevice* device = nullptr;
  ALCcontext* context = nullptr;
  LPALCRENDERSAMPLESSOFT renderSamples = nullptr;  // loopback only
};

namespace {

// The loopback device: OpenAL Soft mixing into memory at a format we choose.
bool openLoopback(ALCdevice*& device, ALCcontext*& context, LPALCRENDERSAMPLESSOFT& render) {
  if (alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback") == ALC_FALSE) return false;
  auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
  render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
  if (open == nullptr || render == nullptr) return false;
  device = open(nullptr);
  if (device == nullptr) return false;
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

AudioService::AudioService(bool useDevice, const std::filesystem::path& mixerAsset) : al_(std::make_unique<Device>()) {
  if (!mixerAsset.empty() && std::filesystem::exists(mixerAsset)) {
    try {
      mixer_ = AudioMixer::load(mixerAsset);
      mixerAsset_ = mixerAsset;
    } catch (const AudioClipError& e) {
      log::error("{} (using the default mixer)", e.what());
    }
  }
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
}

AudioService::~AudioService() {
  if (output_ == Output::None) return;
  for (auto& [source, voice] : voices_) {
    alSourceStop(voice.id);
    alDeleteSources(1, &voice.id);
  }
  for (auto& [clip, buffer] : buffers_) alDeleteBuffers(1, &buffer.id);
  alcMakeContextCurrent(nullptr);
  alcDestroyContext(al_->context);
  alcCloseDevice(al_->device);
}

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

unsigned AudioService::voiceFor(AudioSource& source) {
  auto it = voices_.find(&source);
  if (it != voices_.end()) return it->second.id;
  ALuint id = 0;
  alGenSources(1, &id);
  if (alGetError() != AL_NO_ERROR) return 0;
  // Two-dimensional sound: at the listener, no distance attenuation.
  alSourcei(id, AL_SOURCE_RELATIVE, AL_TRUE);
  alSource3f(id, AL_POSITION, 0, 0, 0);
  alSourcef(id, AL_ROLLOFF_FACTOR, 0);
  alSourcef(id, AL_MAX_GAIN, AudioMixer::kMaxGain);
  voices_.emplace(&source, Voice{&source, id});
  return id;
}

void AudioService::refresh(AudioSource& source) {
  if (output_ == Output::None) return;
  auto it = voices_.find(&source);
  if (it == voices_.end()) return;
  const unsigned id = it->second.id;
  const float gain = std::clamp(source.volume, 0.0f, 1.0f) * mixer_.routeGain(source.output.name);
  alSourcef(id, AL_GAIN, std::min(gain, AudioMixer::kMaxGain));
  alSourcef(id, AL_PITCH, std::clamp(source.pitch, 0.01f, 4.0f));
  alSourcei(id, AL_LOOPING, source.loop ? AL_TRUE : AL_FALSE);
}

void AudioService::applyAll() {
  for (auto& [key, voice] : voices_) refresh(*voice.source);
}

void AudioService::play(AudioSource& source) {
  if (output_ == Output::None || !source.clip || source.clip->frames() == 0) return;
  const unsigned voice = voiceFor(source);
  const unsigned buffer = bufferFor(source.clip);
  if (voice == 0 || buffer == 0) return;
  alSourceStop(voice);  // from the beginning, also when it was playing
  ALint current = 0;
  alGetSourcei(voice, AL_BUFFER, &current);
  if (static_cast<unsigned>(current) != buffer) alSourcei(voice, AL_BUFFER, static_cast<ALint>(buffer));
  refresh(source);
  alSourceRewind(voice);
  alSourcePlay(voice);
}

void AudioService::stop(AudioSource& source) {
  if (output_ == Output::None) return;
  if (auto it = voices_.find(&source); it != voices_.end()) alSourceStop(it->second.id);
}

bool AudioService::isPlaying(const AudioSource& source) const {
  if (output_ == Output::None) return false;
  auto it = voices_.find(&source);
  if (it == voices_.end()) return false;
  ALint state = AL_STOPPED;
  alGetSourcei(it->second.id, AL_SOURCE_STATE, &state);
  return state == AL_PLAYING;
}

void AudioService::forget(AudioSource& source) {
  auto it = voices_.find(&source);
  if (it == voices_.end()) return;
  alSourceStop(it->second.id);
  alDeleteSources(1, &it->second.id);
  voices_.erase(it);
}

std::vector<float> AudioService::renderMix(int frames) {
  if (output_ != Output::Loopback || frames <= 0) return {};
  std::vector<float> out(static_cast<size_t>(frames) * 2);
  al_->renderSamples(al_->device, out.data(), frames);
  return out;
}

void AudioService::lateFrame(World& world, float /*dt*/) {
  if (output_ != Output::Loopback || !renderEachFrame_ || voices_.empty()) return;
  // Keep the silent mix in step with real time, so sounds end when they would have been heard.
  owedFrames_ += world.time().unscaledDeltaTime * kLoopbackRate;
  const int frames = static_cast<int>(owedFrames_);
  owedFrames_ -= frames;
  scratch_.resize(static_cast<size_t>(frames) * 2);
  if (frames > 0) al_->renderSamples(al_->device, scratch_.data(), frames);
}

}  // namespace platform
