#pragma once
// The sound engine: owns the OpenAL Soft device and context, the game's mixer, the clips' sample
// buffers and one OpenAL source per AudioSource component. Components talk to it; nothing else
// sees an OpenAL type.
//
// Output: with a sound device (a windowed run) it plays through the system's default device.
// Headless, or when no device opens, it mixes into OpenAL Soft's loopback device instead: the
// game runs silently, sources still advance in real time (each frame renders and drops that
// frame's worth of samples), and tests can render the mix themselves and inspect it.
//
// Spatial sources are placed at their objects and heard from the AudioListener (OpenAL's
// inverse-distance model, clamped); both follow their objects once a frame, after the cameras.
// OpenAL has a few hundred voices at most: a source gets one when it first plays, and when none
// is left it takes over the voice of a source that has finished.
//
// A streamed clip (a music loop) plays through a queue of kStreamBuffers OpenAL buffers of
// kStreamBlockSeconds each, refilled from its file once a frame on the script thread as OpenAL
// finishes with them; a loop's end joins its start inside a block. The loopback mix renders in
// pieces shorter than a block with the queues refilled between them, so however long a frame or
// a renderMix call is, a stream never runs dry there. On a device a frame longer than the queue
// (several seconds) lets it run dry: OpenAL stops the voice and the next frame starts it again.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixer.h"
#include "platform/core/Service.h"

namespace platform {

class AudioListener;
class AudioSource;

class AudioService : public Service {
 public:
  enum class Output : std::uint8_t {
    Device,    // the system's sound device
    Loopback,  // rendered in memory: silent; renderMix() gives the samples
    None,      // OpenAL could not start at all: sources do nothing
  };
  static constexpr int kLoopbackRate = 44100;  // frames per second of the loopback mix
  static constexpr size_t kMaxVoices = 192;    // OpenAL sources held at once (OpenAL Soft offers 256)
  static constexpr int kStreamBuffers = 4;          // OpenAL buffers queued per playing stream
  static constexpr double kStreamBlockSeconds = 1;  // length of each

  // useDevice: try the system's sound device (never when headless). mixerAsset: the mixer's
  // content file (content/audio/mixer.json); empty or missing gives the default mixer.
  explicit AudioService(bool useDevice, const std::filesystem::path& mixerAsset = {});
  ~AudioService() override;

  [[nodiscard]] Output output() const { return output_; }
  [[nodiscard]] AudioMixer& mixer() { return mixer_; }
  [[nodiscard]] const std::filesystem::path& mixerAsset() const { return mixerAsset_; }

  // Loopback only: mixes the next `frames` frames and returns them, stereo interleaved floats.
  // Empty on a real device or with no output.
  std::vector<float> renderMix(int frames);
  // Loopback only: whether each frame renders (and drops) its own length of mix, so sounds
  // advance in real time. On by default; tests that call renderMix turn it off.
  void setRenderEachFrame(bool on) { renderEachFrame_ = on; }

  // ---- used by AudioSource ----
  void play(AudioSource& source);
  void stop(AudioSource& source);
  [[nodiscard]] bool isPlaying(const AudioSource& source) const;
  // Re-applies volume, pitch, loop and the route's gain to a source.
  void refresh(AudioSource& source);
  void forget(AudioSource& source);
  // ---- used by AudioListener ----
  void addListener(AudioListener& listener);
  void removeListener(AudioListener& listener);
  // Voices held now (tests).
  [[nodiscard]] size_t voiceCount() const { return voices_.size(); }
  // Streams playing now (tests).
  [[nodiscard]] size_t streamCount() const;

 private:
  // ---- Service: called by the World's frame only ----
  void lateFrame(World& world, float dt) override;

  struct Device;  // the OpenAL handles
  struct Stream;  // a streamed clip playing on a voice
  struct Voice;
  unsigned bufferFor(const std::shared_ptr<const AudioClip>& clip);
  unsigned voiceFor(AudioSource& source);
  void applyAll();
  // Places OpenAL's listener at the first listener's object; returns where that is.
  glm::vec3 placeListener();
  void placeSpatialVoices();
  // A voice whose sound has ended, taken from its source; 0 when every voice is busy.
  unsigned reclaimVoice();
  // Starts a source's streamed clip on its voice from the first frame; false (logged) when the
  // file cannot be read.
  bool startStream(Voice& voice, AudioSource& source);
  // Stops a voice and lets go of its stream's buffers and file, if it has one.
  void endStream(Voice& voice);
  // Reads the next block of a voice's stream into an OpenAL buffer; false when the clip has
  // ended (or failed, logged, which ends it too).
  bool fillBlock(Voice& voice, unsigned buffer);
  // Refills every stream's finished buffers and restarts a stream that ran dry.
  void feedStreams();
  // Renders `frames` of the loopback mix into `out` (stereo interleaved; null drops them),
  // refilling the streams between pieces.
  void mixInto(float* out, int frames);

  std::unique_ptr<Device> al_;
  Output output_ = Output::None;
  AudioMixer mixer_;
  std::filesystem::path mixerAsset_;
  bool renderEachFrame_ = true;
  double owedFrames_ = 0;  // loopback frames owed to real time, carried between frames
  struct Buffer {
    std::shared_ptr<const AudioClip> clip;  // kept so the key stays unique
    unsigned id = 0;
  };
  std::unordered_map<const AudioClip*, Buffer> buffers_;
  struct Voice {
    AudioSource* source;             // the component the OpenAL source plays for
    unsigned id;                     // the OpenAL source
    std::unique_ptr<Stream> stream;  // while it plays a streamed clip
  };
  std::unordered_map<const AudioSource*, Voice> voices_;
  std::vector<float> scratch_;  // the dropped mix of a silent frame, a piece at a time
  std::vector<AudioListener*> listeners_;  // enabled listeners; the first is the ears
};

}  // namespace platform
