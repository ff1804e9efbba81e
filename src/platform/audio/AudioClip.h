#pragma once
// A sound: interleaved 16-bit samples, one or two channels, at a sample rate. A clip is either
// held in memory whole (effects, anything made by the synthesiser) or streamed: only its file's
// layout is kept and the samples are read a second at a time while it plays (ClipStream), so a
// music loop of minutes costs a few hundred kilobytes rather than tens of megabytes.
// In-memory clips are made from float samples in [-1, 1] and kept as 16 bits, the form the mixer
// takes them in. Clips are made by the synthesiser from a recipe or read from a WAV or Ogg Vorbis
// file, and shared read-only between every source that plays them
// (std::shared_ptr<const AudioClip>).

#include <cstdint>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace platform {

// A clip file or recipe that cannot be read; the message names the file and the problem.
class AudioClipError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class AudioClip {
 public:
  // A clip file longer than this is streamed by fromFile; shorter ones are read whole.
  static constexpr double kStreamAboveSeconds = 10.0;

  // Where a streamed clip's samples are in its file.
  enum class Encoding : std::uint8_t { Wav, Ogg };
  struct FileLayout {
    std::filesystem::path file;
    Encoding encoding = Encoding::Wav;
    // WAV only: the sample format (1 integer PCM, 3 float), its bits per sample and where the
    // samples begin in the file (the clip's frames say how many there are).
    std::uint16_t format = 0;
    std::uint16_t bits = 0;
    std::uint64_t dataOffset = 0;
  };

  // samples: interleaved, in [-1, 1] (clamped; a non-finite value is silence).
  AudioClip(std::string name, int channels, int sampleRate, const std::vector<float>& samples);
  AudioClip(std::string name, int channels, int sampleRate, std::vector<std::int16_t> pcm);
  // A streamed clip of `frames` frames laid out in a file as `layout` says.
  AudioClip(std::string name, int channels, int sampleRate, std::size_t frames, FileLayout layout);

  [[nodiscard]] const std::string& name() const { return name_; }
  [[nodiscard]] int channels() const { return channels_; }        // 1 mono, 2 stereo
  [[nodiscard]] int sampleRate() const { return sampleRate_; }    // frames per second
  [[nodiscard]] bool streamed() const { return !layout_.file.empty(); }
  // A streamed clip's file and where its samples are in it; empty for an in-memory clip.
  [[nodiscard]] const FileLayout& layout() const { return layout_; }
  // The samples of an in-memory clip, interleaved; empty for a streamed one.
  [[nodiscard]] const std::vector<std::int16_t>& pcm() const { return pcm_; }
  // The samples as floats in [-1, 1]: a copy (a streamed clip is read from its file), for
  // measuring a clip (tests, tools).
  [[nodiscard]] std::vector<float> samples() const;
  [[nodiscard]] std::size_t frames() const { return frames_; }
  [[nodiscard]] double lengthSeconds() const { return static_cast<double>(frames()) / sampleRate_; }

  // Reads a RIFF WAVE file whole, in one read: PCM 8/16/24/32-bit or 32-bit float, mono or stereo.
  static std::shared_ptr<const AudioClip> loadWav(const std::filesystem::path& file);
  // Reads an Ogg Vorbis file whole, mono or stereo.
  static std::shared_ptr<const AudioClip> loadOgg(const std::filesystem::path& file);
  // Reads only a WAV or Ogg file's header, for a clip streamed from the file as it plays.
  static std::shared_ptr<const AudioClip> streamWav(const std::filesystem::path& file);
  static std::shared_ptr<const AudioClip> streamOgg(const std::filesystem::path& file);
  // A WAV or Ogg file (by its extension): streamed when longer than kStreamAboveSeconds,
  // otherwise read whole.
  static std::shared_ptr<const AudioClip> fromFile(const std::filesystem::path& file);
  // Writes the clip as 16-bit PCM.
  void saveWav(const std::filesystem::path& file) const;

 private:
  // Every sample, interleaved: the clip's own, or a streamed clip's read from its file.
  [[nodiscard]] std::vector<std::int16_t> wholePcm() const;

  std::string name_;
  int channels_;
  int sampleRate_;
  std::size_t frames_ = 0;
  std::vector<std::int16_t> pcm_;  // in-memory clips
  FileLayout layout_;              // streamed clips
};

// Decodes WAV sample bytes of the given format ("fmt " chunk's format tag and bits) into 16-bit
// samples: `count` samples from `data` into `out`.
void decodeWavSamples(const unsigned char* data, std::size_t count, std::uint16_t format, std::uint16_t bits,
                      std::int16_t* out);

}  // namespace platform
