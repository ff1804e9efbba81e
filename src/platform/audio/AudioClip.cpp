#include "platform/audio/AudioClip.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>

// Ogg Vorbis decoding from Debian's libstb (the declarations only; the code is in the library).
#define STB_VORBIS_HEADER_ONLY
#include <stb/stb_vorbis.h>

namespace platform {

namespace {

std::uint32_t readU32(const unsigned char* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::uint16_t readU16(const unsigned char* p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
void putU32(std::string& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xffu));
}
void putU16(std::string& out, std::uint16_t v) {
  out.push_back(static_cast<char>(v & 0xffu));
  out.push_back(static_cast<char>(v >> 8));
}

constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatFloat = 3;
constexpr std::uint16_t kFormatExtensible = 0xfffe;

std::int16_t toPcm(float s) {
  if (!std::isfinite(s)) return 0;
  return static_cast<std::int16_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f));
}

std::vector<std::int16_t> toPcm(const std::vector<float>& samples) {
  std::vector<std::int16_t> pcm(samples.size());
  std::transform(samples.begin(), samples.end(), pcm.begin(), [](float s) { return toPcm(s); });
  return pcm;
}

}  // namespace

AudioClip::AudioClip(std::string name, int channels, int sampleRate, const std::vector<float>& samples)
    : AudioClip(std::move(name), channels, sampleRate, toPcm(samples)) {}

AudioClip::AudioClip(std::string name, int channels, int sampleRate, std::vector<std::int16_t> pcm)
    : name_(std::move(name)), channels_(channels), sampleRate_(sampleRate), pcm_(std::move(pcm)) {
  if (channels_ != 1 && channels_ != 2) throw AudioClipError(name_ + ": only mono and stereo clips are supported");
  if (sampleRate_ <= 0) throw AudioClipError(name_ + ": the sample rate must be positive");
  pcm_.resize(pcm_.size() - pcm_.size() % static_cast<std::size_t>(channels_));
}

std::vector<float> AudioClip::samples() const {
  std::vector<float> out(pcm_.size());
  std::transform(pcm_.begin(), pcm_.end(), out.begin(), [](std::int16_t v) { return static_cast<float>(v) / 32767.0f; });
  return out;
}

namespace {

// A whole file in one read.
std::vector<unsigned char> readFile(std::ifstream& in) {
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  in.seekg(0, std::ios::beg);
  std::vector<unsigned char> bytes(size > 0 ? static_cast<std::size_t>(size) : 0);
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));  // NOLINT: bytes as chars
  bytes.resize(static_cast<std::size_t>(std::max<std::streamsize>(in.gcount(), 0)));
  return bytes;
}

}  // namespace

std::shared_ptr<const AudioClip> AudioClip::loadWav(const std::filesystem::path& file) {
  const std::string where = file.string();
  std::ifstream in(file, std::ios::binary);
  if (!in) throw AudioClipError(where + ": cannot be opened");
  const std::vector<unsigned char> bytes = readFile(in);
  if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
    throw AudioClipError(where + ": not a RIFF WAVE file");
  }
  std::uint16_t format = 0, channels = 0, bits = 0;
  std::uint32_t rate = 0;
  const unsigned char* data = nullptr;
  std::size_t dataSize = 0;
  for (std::size_t at = 12; at + 8 <= bytes.size();) {
    const std::uint32_t size = readU32(&bytes[at + 4]);
    const std::size_t body = at + 8;
    const std::size_t available = std::min<std::size_t>(size, bytes.size() - body);
    if (std::memcmp(&bytes[at], "fmt ", 4) == 0 && available >= 16) {
      format = readU16(&bytes[body]);
      channels = readU16(&bytes[body + 2]);
      rate = readU32(&bytes[body + 4]);
      bits = readU16(&bytes[body + 14]);
      if (format == kFormatExtensible && available >= 26) format = readU16(&bytes[body + 24]);
    } else if (std::memcmp(&bytes[at], "data", 4) == 0) {
      data = &bytes[body];
      dataSize = available;
    }
    at = body + size + (size & 1u);  // chunks are padded to an even length
  }
  if (format == 0) throw AudioClipError(where + ": no format chunk");
  if (data == nullptr) throw AudioClipError(where + ": no data chunk");
  if (rate == 0 || rate > 384000) throw AudioClipError(where + ": sample rate " + std::to_string(rate) + " is not usable");
  if (channels != 1 && channels != 2) throw AudioClipError(where + ": " + std::to_string(channels) + " channels (only mono and stereo)");
  const bool pcm = format == kFormatPcm && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
  const bool flt = format == kFormatFloat && bits == 32;
  if (!pcm && !flt) {
    throw AudioClipError(where + ": unsupported sample format " + std::to_string(format) + " with " + std::to_string(bits) + " bits");
  }
  const std::size_t width = bits / 8u;
  const std::string name = file.stem().string();
  if (!flt && bits == 16) {  // the common case, and what the build renders: taken as it is
    std::vector<std::int16_t> whole(dataSize / width);
    for (std::size_t i = 0; i < whole.size(); ++i) whole[i] = static_cast<std::int16_t>(readU16(data + i * width));
    return std::make_shared<const AudioClip>(name, channels, static_cast<int>(rate), std::move(whole));
  }
  std::vector<float> samples(dataSize / width);
  for (std::size_t i = 0; i < samples.size(); ++i) {
    const unsigned char* p = data + i * width;
    float v = 0;
    if (flt) {
      std::memcpy(&v, p, 4);
    } else if (bits == 8) {
      v = (static_cast<float>(p[0]) - 128.0f) / 128.0f;
    } else if (bits == 24) {
      const std::int32_t s = static_cast<std::int32_t>((static_cast<std::uint32_t>(p[0]) << 8) |
                                                       (static_cast<std::uint32_t>(p[1]) << 16) |
                                                       (static_cast<std::uint32_t>(p[2]) << 24));
      v = static_cast<float>(s / 256) / 8388608.0f;
    } else {
      v = static_cast<float>(static_cast<double>(static_cast<std::int32_t>(readU32(p))) / 2147483648.0);
    }
    samples[i] = v;
  }
  return std::make_shared<const AudioClip>(name, channels, static_cast<int>(rate), samples);
}

std::shared_ptr<const AudioClip> AudioClip::loadOgg(const std::filesystem::path& file) {
  const std::string where = file.string();
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) throw AudioClipError(where + ": cannot be opened");
  int channels = 0, rate = 0;
  short* decoded = nullptr;
  const int frames = stb_vorbis_decode_filename(where.c_str(), &channels, &rate, &decoded);
  std::unique_ptr<short, decltype(&std::free)> owned(decoded, &std::free);
  if (frames < 0 || decoded == nullptr) throw AudioClipError(where + ": not an Ogg Vorbis file");
  if (channels != 1 && channels != 2) throw AudioClipError(where + ": " + std::to_string(channels) + " channels (only mono and stereo)");
  std::vector<std::int16_t> pcm(decoded, decoded + static_cast<size_t>(frames) * static_cast<size_t>(channels));
  return std::make_shared<const AudioClip>(file.stem().string(), channels, rate, std::move(pcm));
}

void AudioClip::saveWav(const std::filesystem::path& file) const {
  const auto dataBytes = static_cast<std::uint32_t>(pcm_.size() * 2);
  std::string out;
  out.reserve(44 + dataBytes);
  out += "RIFF";
  putU32(out, 36 + dataBytes);
  out += "WAVEfmt ";
  putU32(out, 16);
  putU16(out, kFormatPcm);
  putU16(out, static_cast<std::uint16_t>(channels_));
  putU32(out, static_cast<std::uint32_t>(sampleRate_));
  putU32(out, static_cast<std::uint32_t>(sampleRate_ * channels_ * 2));
  putU16(out, static_cast<std::uint16_t>(channels_ * 2));
  putU16(out, 16);
  out += "data";
  putU32(out, dataBytes);
  for (std::int16_t v : pcm_) putU16(out, static_cast<std::uint16_t>(v));
  std::ofstream f(file, std::ios::binary);
  f.write(out.data(), static_cast<std::streamsize>(out.size()));
  if (!f) throw AudioClipError(file.string() + ": cannot be written");
}

}  // namespace platform
