/*
 * Turns WAV and Ogg Vorbis files into clips and writes clips back out as WAV. Both WAV paths share
 * parseWav, which sees the file only through a read callback: loadWav serves it from bytes in
 * memory and then decodes the samples, while streamWav seeks in the open file and keeps just the
 * layout. fromFile builds the streamed form first, because that gives the length it needs to
 * choose. Float input and WAV samples other than 16-bit integers pass through toPcm, so they share
 * one scale.
 */
#include "platform/audio/AudioClip.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <cstdio>
#include <fstream>

#include "platform/audio/ClipStream.h"

// Ogg Vorbis decoding from Debian's libstb (the declarations only; the code is in the library).
#define STB_VORBIS_HEADER_ONLY
#include <stb/stb_vorbis.h>

namespace platform {

namespace {

// Little-endian, as RIFF stores its numbers, whatever the host's byte order. Each byte is widened
// to unsigned before its shift, so a high top byte never lands in a sign bit; the bytes 44 AC 00
// 00 give 44100.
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

// Scales by 32767 on both sides of zero, so -1 becomes -32767 and 0.5 rounds to 16384. The finite
// test comes first because clamp lets a NaN through and lround has no usable result for one.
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
  // Checked before the divisions below, which a channel count of 0 would break.
  if (channels_ != 1 && channels_ != 2) throw AudioClipError(name_ + ": only mono and stereo clips are supported");
  if (sampleRate_ <= 0) throw AudioClipError(name_ + ": the sample rate must be positive");
  // Drops a trailing partial frame, so that pcm_ holds exactly frames_ times channels_ samples: 5
  // stereo samples become 4, which is 2 frames.
  pcm_.resize(pcm_.size() - pcm_.size() % static_cast<std::size_t>(channels_));
  frames_ = pcm_.size() / static_cast<std::size_t>(channels_);
}

AudioClip::AudioClip(std::string name, int channels, int sampleRate, std::size_t frames, FileLayout layout)
    : name_(std::move(name)), channels_(channels), sampleRate_(sampleRate), frames_(frames), layout_(std::move(layout)) {
  if (channels_ != 1 && channels_ != 2) throw AudioClipError(name_ + ": only mono and stereo clips are supported");
  if (sampleRate_ <= 0) throw AudioClipError(name_ + ": the sample rate must be positive");
  // streamed() tells the two kinds of clip apart by this path alone, so with an empty one the clip
  // would pass for an in-memory clip without samples.
  if (layout_.file.empty()) throw AudioClipError(name_ + ": a streamed clip needs its file");
}

std::vector<std::int16_t> AudioClip::wholePcm() const {
  if (!streamed()) return pcm_;
  std::vector<std::int16_t> pcm(frames_ * static_cast<std::size_t>(channels_));
  ClipStream stream(*this);
  // The result of fill counts frames, hence the multiplication; the buffer is cut to what was
  // delivered if that is less than frames_.
  pcm.resize(stream.fill(pcm.data(), frames_, false) * static_cast<std::size_t>(channels_));
  return pcm;
}

std::vector<float> AudioClip::samples() const {
  const std::vector<std::int16_t> pcm = wholePcm();
  std::vector<float> out(pcm.size());
  // Divides by the same 32767 that toPcm multiplies by, so 1.0 comes back as 1.0.
  std::transform(pcm.begin(), pcm.end(), out.begin(), [](std::int16_t v) { return static_cast<float>(v) / 32767.0f; });
  return out;
}

// Expects a format and bit depth that parseWav accepts, since the last branch takes whatever is
// left as 32-bit integers. `data` must hold count times bits / 8 bytes.
void decodeWavSamples(const unsigned char* data, std::size_t count, std::uint16_t format, std::uint16_t bits,
                      std::int16_t* out) {
  const std::size_t width = bits / 8u;
  if (format == kFormatPcm && bits == 16) {  // the common case, and what the build renders: taken as it is
    // Skipping the float step keeps each value exact: -32768 stays as it is, where toPcm would
    // give -32767.
    for (std::size_t i = 0; i < count; ++i) out[i] = static_cast<std::int16_t>(readU16(data + i * width));
    return;
  }
  for (std::size_t i = 0; i < count; ++i) {
    const unsigned char* p = data + i * width;
    float v = 0;
    if (format == kFormatFloat) {
      // Copied rather than cast, since p need not be aligned for a float.
      std::memcpy(&v, p, 4);
    } else if (bits == 8) {
      // 8-bit WAV samples are unsigned with silence at 128: 0 gives -1 and 255 gives 127/128.
      v = (static_cast<float>(p[0]) - 128.0f) / 128.0f;
    } else if (bits == 24) {
      // The three bytes go into the top of the word so that their sign bit becomes the word's own.
      // Dividing by 256 then restores the scale: FF FF FF becomes -256, then -1, the smallest step
      // below zero.
      const std::int32_t s = static_cast<std::int32_t>((static_cast<std::uint32_t>(p[0]) << 8) |
                                                       (static_cast<std::uint32_t>(p[1]) << 16) |
                                                       (static_cast<std::uint32_t>(p[2]) << 24));
      v = static_cast<float>(s / 256) / 8388608.0f;
    } else {
      v = static_cast<float>(static_cast<double>(static_cast<std::int32_t>(readU32(p))) / 2147483648.0);
    }
    out[i] = toPcm(v);
  }
}

namespace {

// A whole file in one read.
std::vector<unsigned char> readFile(std::FILE* f) {
  std::vector<unsigned char> bytes;
  // A file that is empty or cannot be measured leaves the buffer empty instead of raising an error
  // here; parseWav then rejects it for being under 12 bytes.
  if (std::fseek(f, 0, SEEK_END) == 0) {
    const long size = std::ftell(f);
    if (size > 0) bytes.resize(static_cast<std::size_t>(size));
  }
  std::rewind(f);
  bytes.resize(std::fread(bytes.data(), 1, bytes.size(), f));
  return bytes;
}

// Closes the file on every way out, including a throw from parseWav in streamWav. unique_ptr skips
// the deleter for a null handle, so a failed fopen is not closed.
struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

File openFile(const std::filesystem::path& file) {
  File f(std::fopen(file.c_str(), "rb"));
  if (!f) throw AudioClipError(file.string() + ": cannot be opened");
  return f;
}

struct WavHeader {
  std::uint16_t format = 0, channels = 0, bits = 0;
  std::uint32_t rate = 0;
  std::uint64_t dataOffset = 0, dataBytes = 0;  // the samples' bytes, cut to what the file holds
};

// Walks a WAV file's chunks through `readAt(offset, out, n)` (bytes read) in a file of `size`
// bytes, and checks what it finds; AudioClipError naming `where` otherwise.
template <typename ReadAt>
WavHeader parseWav(const ReadAt& readAt, std::uint64_t size, const std::string& where) {
  // Reused for the file header, each chunk header and the start of the format chunk; 26 bytes just
  // reach the two-byte sub-format at offset 24.
  unsigned char head[26];
  if (size < 12 || readAt(0, head, 12) != 12 || std::memcmp(head, "RIFF", 4) != 0 || std::memcmp(head + 8, "WAVE", 4) != 0) {
    throw AudioClipError(where + ": not a RIFF WAVE file");
  }
  WavHeader h;
  bool haveData = false;
  for (std::uint64_t at = 12; at + 8 <= size;) {
    if (readAt(at, head, 8) != 8) break;
    // Taken out now, because reading a format chunk overwrites head.
    const std::uint32_t chunk = readU32(head + 4);
    const std::uint64_t body = at + 8;
    // A chunk may declare more than the file holds: 1000 bytes declared with 600 left gives 600.
    // The loop condition keeps body within size, so the subtraction cannot wrap.
    const std::uint64_t available = std::min<std::uint64_t>(chunk, size - body);
    if (std::memcmp(head, "fmt ", 4) == 0 && available >= 16) {
      const std::size_t n = readAt(body, head, static_cast<std::size_t>(std::min<std::uint64_t>(available, 26)));
      if (n < 16) break;
      h.format = readU16(head);
      h.channels = readU16(head + 2);
      h.rate = readU32(head + 4);
      h.bits = readU16(head + 14);
      // The extensible tag only says that the real format is in the sub-format field, whose first
      // two bytes carry the ordinary tag.
      if (h.format == kFormatExtensible && n >= 26) h.format = readU16(head + 24);
    } else if (std::memcmp(head, "data", 4) == 0) {
      h.dataOffset = body;
      h.dataBytes = available;
      haveData = true;
    }
    // Steps by the declared size, not the clamped one: a 5-byte chunk at 12 has its body at 20 and
    // its successor at 26. A chunk cut off by the end of the file takes `at` past size and ends
    // the walk.
    at = body + chunk + (chunk & 1u);  // chunks are padded to an even length
  }
  // Checked after the walk, so the format and data chunks may come in either order. framesOf
  // divides by the depth and channel count, so both must be settled here.
  if (h.format == 0) throw AudioClipError(where + ": no format chunk");
  if (!haveData) throw AudioClipError(where + ": no data chunk");
  if (h.rate == 0 || h.rate > 384000) throw AudioClipError(where + ": sample rate " + std::to_string(h.rate) + " is not usable");
  if (h.channels != 1 && h.channels != 2) throw AudioClipError(where + ": " + std::to_string(h.channels) + " channels (only mono and stereo)");
  const bool pcm = h.format == kFormatPcm && (h.bits == 8 || h.bits == 16 || h.bits == 24 || h.bits == 32);
  const bool flt = h.format == kFormatFloat && h.bits == 32;
  if (!pcm && !flt) {
    throw AudioClipError(where + ": unsupported sample format " + std::to_string(h.format) + " with " + std::to_string(h.bits) + " bits");
  }
  return h;
}

// Rounds down to whole frames: 10 bytes of 16-bit stereo are 5 samples, so 2 frames.
std::size_t framesOf(const WavHeader& h) { return static_cast<std::size_t>(h.dataBytes / (h.bits / 8u) / h.channels); }

}  // namespace

std::shared_ptr<const AudioClip> AudioClip::loadWav(const std::filesystem::path& file) {
  const std::string where = file.string();
  // The temporary File lives until the end of this statement, so the handle is open for the read
  // and closed straight after.
  const std::vector<unsigned char> bytes = readFile(openFile(file).get());
  const auto readAt = [&](std::uint64_t at, unsigned char* out, std::size_t n) {
    if (at >= bytes.size()) return std::size_t{0};
    n = std::min<std::size_t>(n, bytes.size() - static_cast<std::size_t>(at));
    std::memcpy(out, bytes.data() + at, n);
    return n;
  };
  const WavHeader h = parseWav(readAt, bytes.size(), where);
  // Sized in whole frames from the clamped dataBytes, which keeps the decoder inside the bytes
  // read.
  std::vector<std::int16_t> pcm(framesOf(h) * h.channels);
  decodeWavSamples(bytes.data() + h.dataOffset, pcm.size(), h.format, h.bits, pcm.data());
  return std::make_shared<const AudioClip>(file.stem().string(), h.channels, static_cast<int>(h.rate), std::move(pcm));
}

std::shared_ptr<const AudioClip> AudioClip::streamWav(const std::filesystem::path& file) {
  const std::string where = file.string();
  File f = openFile(file);
  std::uint64_t size = 0;
  // ftell reports failure as -1; raised to 0, it makes parseWav refuse the file.
  if (std::fseek(f.get(), 0, SEEK_END) == 0) size = static_cast<std::uint64_t>(std::max(std::ftell(f.get()), 0L));
  const auto readAt = [&](std::uint64_t at, unsigned char* out, std::size_t n) {
    if (std::fseek(f.get(), static_cast<long>(at), SEEK_SET) != 0) return std::size_t{0};
    return std::fread(out, 1, n, f.get());
  };
  const WavHeader h = parseWav(readAt, size, where);
  const std::size_t frames = framesOf(h);
  if (frames == 0) throw AudioClipError(where + ": no samples");
  // The handle closes on return and the clip keeps only this layout, so the file must stay in
  // place for as long as the clip is used.
  FileLayout layout{file, Encoding::Wav, h.format, h.bits, h.dataOffset};
  return std::make_shared<const AudioClip>(file.stem().string(), h.channels, static_cast<int>(h.rate), frames, std::move(layout));
}

std::shared_ptr<const AudioClip> AudioClip::loadOgg(const std::filesystem::path& file) {
  const std::string where = file.string();
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) throw AudioClipError(where + ": cannot be opened");
  int channels = 0, rate = 0;
  short* decoded = nullptr;
  const int frames = stb_vorbis_decode_filename(where.c_str(), &channels, &rate, &decoded);
  // The decoder allocates with malloc and leaves the freeing to its caller. Ownership is taken
  // before the checks, so a throw below still releases the buffer.
  std::unique_ptr<short, decltype(&std::free)> owned(decoded, &std::free);
  if (frames < 0 || decoded == nullptr) throw AudioClipError(where + ": not an Ogg Vorbis file");
  if (channels != 1 && channels != 2) throw AudioClipError(where + ": " + std::to_string(channels) + " channels (only mono and stereo)");
  // stb_vorbis counts samples per channel, so the buffer holds frames times channels values.
  std::vector<std::int16_t> pcm(decoded, decoded + static_cast<size_t>(frames) * static_cast<size_t>(channels));
  return std::make_shared<const AudioClip>(file.stem().string(), channels, rate, std::move(pcm));
}

std::shared_ptr<const AudioClip> AudioClip::streamOgg(const std::filesystem::path& file) {
  const std::string where = file.string();
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) throw AudioClipError(where + ": cannot be opened");
  int error = 0;
  std::unique_ptr<stb_vorbis, decltype(&stb_vorbis_close)> v(stb_vorbis_open_filename(where.c_str(), &error, nullptr),
                                                              &stb_vorbis_close);
  if (!v) throw AudioClipError(where + ": not an Ogg Vorbis file");
  const stb_vorbis_info info = stb_vorbis_get_info(v.get());
  if (info.channels != 1 && info.channels != 2) {
    throw AudioClipError(where + ": " + std::to_string(info.channels) + " channels (only mono and stereo)");
  }
  const std::size_t frames = stb_vorbis_stream_length_in_samples(v.get());
  if (frames == 0) throw AudioClipError(where + ": no samples");
  return std::make_shared<const AudioClip>(file.stem().string(), info.channels, static_cast<int>(info.sample_rate), frames,
                                           FileLayout{file, Encoding::Ogg});
}

std::shared_ptr<const AudioClip> AudioClip::fromFile(const std::filesystem::path& file) {
  const bool ogg = file.extension() == ".ogg";
  auto streamed = ogg ? streamOgg(file) : streamWav(file);
  // A clip of exactly 10 seconds, such as 480000 frames at 48000, is not above the limit and is
  // read again in full.
  if (streamed->lengthSeconds() > kStreamAboveSeconds) return streamed;
  return ogg ? loadOgg(file) : loadWav(file);
}

void AudioClip::saveWav(const std::filesystem::path& file) const {
  const std::vector<std::int16_t> pcm = wholePcm();
  const auto dataBytes = static_cast<std::uint32_t>(pcm.size() * 2);
  std::string out;
  out.reserve(44 + dataBytes);
  out += "RIFF";
  // The RIFF size leaves out its own 8 bytes: the 44-byte header less 8 is 36, plus the samples.
  // Two bytes per sample keep the data even, so no padding byte is needed.
  putU32(out, 36 + dataBytes);
  out += "WAVEfmt ";
  putU32(out, 16);
  putU16(out, kFormatPcm);
  putU16(out, static_cast<std::uint16_t>(channels_));
  putU32(out, static_cast<std::uint32_t>(sampleRate_));
  // Bytes per second: 44100 frames of stereo give 176400.
  putU32(out, static_cast<std::uint32_t>(sampleRate_ * channels_ * 2));
  putU16(out, static_cast<std::uint16_t>(channels_ * 2));
  putU16(out, 16);
  out += "data";
  putU32(out, dataBytes);
  for (std::int16_t v : pcm) putU16(out, static_cast<std::uint16_t>(v));
  std::ofstream f(file, std::ios::binary);
  f.write(out.data(), static_cast<std::streamsize>(out.size()));
  if (!f) throw AudioClipError(file.string() + ": cannot be written");
}

}  // namespace platform
