#pragma once
// A sound in memory: interleaved 16-bit samples, one or two channels, at a sample rate. Clips are
// made from float samples in [-1, 1] and kept as 16 bits, the form the mixer takes them in, so a
// long music loop costs half the memory it would as floats and needs no conversion to play.
// Clips are made by the synthesiser from a recipe or read from a WAV or Ogg Vorbis file, and shared read-only
// between every source that plays them (std::shared_ptr<const AudioClip>).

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
  // samples: interleaved, in [-1, 1] (clamped; a non-finite value is silence).
  AudioClip(std::string name, int channels, int sampleRate, const std::vector<float>& samples);
  AudioClip(std::string name, int channels, int sampleRate, std::vector<std::int16_t> pcm);

  [[nodiscard]] const std::string& name() const { return name_; }
  [[nodiscard]] int channels() const { return channels_; }        // 1 mono, 2 stereo
  [[nodiscard]] int sampleRate() const { return sampleRate_; }    // frames per second
  [[nodiscard]] const std::vector<std::int16_t>& pcm() const { return pcm_; }  // interleaved
  // The samples as floats in [-1, 1]: a copy, for measuring a clip (tests, tools).
  [[nodiscard]] std::vector<float> samples() const;
  [[nodiscard]] std::size_t frames() const { return pcm_.size() / static_cast<std::size_t>(channels_); }
  [[nodiscard]] double lengthSeconds() const { return static_cast<double>(frames()) / sampleRate_; }

  // Reads a RIFF WAVE file: PCM 8/16/24/32-bit or 32-bit float, mono or stereo.
  static std::shared_ptr<const AudioClip> loadWav(const std::filesystem::path& file);
  // Reads an Ogg Vorbis file, mono or stereo.
  static std::shared_ptr<const AudioClip> loadOgg(const std::filesystem::path& file);
  // Writes the clip as 16-bit PCM.
  void saveWav(const std::filesystem::path& file) const;

 private:
  std::string name_;
  int channels_;
  int sampleRate_;
  std::vector<std::int16_t> pcm_;
};

}  // namespace platform
