// Streamed clips (the music loops): read from their file a block at a time, looping without a
// gap or a repeated frame, through long frames, and failing with one line naming the file.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <vector>

#include "AudioTestSupport.h"
#include "platform/audio/AudioService.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/ClipLibrary.h"
#include "platform/audio/ClipStream.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "support/TempContent.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

// Mono noise from a fixed seed: no two stretches alike, so a frame lost or played twice shows.
std::shared_ptr<const AudioClip> noise(double seconds, std::uint32_t seed = 1) {
  std::vector<float> s(static_cast<size_t>(seconds * AudioService::kLoopbackRate));
  for (float& v : s) {
    seed = seed * 1664525u + 1013904223u;
    v = 0.4f * (static_cast<float>(seed >> 8) / 8388608.0f - 1.0f);
  }
  return std::make_shared<const AudioClip>("noise", 1, AudioService::kLoopbackRate, s);
}

class Streams : public ::testing::Test {
 protected:
  Streams() : audio_(world_.addService<AudioService>(false)) { audio_.setRenderEachFrame(false); }

  // The clip written to a WAV file and opened again as a stream.
  std::shared_ptr<const AudioClip> streamed(const AudioClip& clip, const std::string& name = "loop.wav") {
    clip.saveWav(dir_.dir() / name);
    return AudioClip::streamWav(dir_.dir() / name);
  }
  AudioSource& source(std::shared_ptr<const AudioClip> clip, bool loop = true) {
    auto& s = world_.createObject("Music").addComponent<AudioSource>();
    s.clip = std::move(clip);
    s.output = {"Music"};
    s.loop = loop;
    return s;
  }

  test::TempContent dir_;
  World world_;
  AudioService& audio_;
};

// The left channel of the mix against the clip repeated from frame `from`: after the first few
// milliseconds (gain ramps), every frame is the clip's frame at the same place in the loop,
// scaled by the pan gain.
void expectMixIsTheLoop(const std::vector<float>& mix, const std::vector<float>& clip, size_t from = 0) {
  const size_t frames = mix.size() / 2;
  constexpr size_t kSkip = 2048;
  auto expected = [&](size_t n) { return static_cast<double>(clip[(from + n) % clip.size()]); };
  double num = 0, den = 0;
  for (size_t n = kSkip; n < kSkip + 4096; ++n) {
    num += mix[2 * n] * expected(n);
    den += expected(n) * expected(n);
  }
  const double gain = num / den;
  ASSERT_GT(gain, 0.3) << "the mix plays the loop from frame " << from;
  size_t worst = 0;
  double worstError = 0;
  for (size_t n = kSkip; n < frames; ++n) {
    const double error = std::abs(mix[2 * n] - gain * expected(n));
    if (error > worstError) worstError = error, worst = n;
  }
  EXPECT_LT(worstError, 2e-3) << "at frame " << worst << " of the mix, " << (from + worst) % clip.size() << " of the loop";
}

}  // namespace

TEST_F(Streams, ALongFileIsStreamedAndAShortOneReadWhole) {
  const auto music = ClipLibrary::get(EMBERWING_CONTENT_DIR, "MainMenu");
  EXPECT_TRUE(music->streamed()) << "the build's rendering of the menu's tune is read as it plays";
  EXPECT_TRUE(music->pcm().empty());
  EXPECT_GT(music->lengthSeconds(), AudioClip::kStreamAboveSeconds);
  EXPECT_FALSE(ClipLibrary::get(EMBERWING_CONTENT_DIR, "ButtonClick")->streamed());
  noise(AudioClip::kStreamAboveSeconds + 0.5)->saveWav(dir_.dir() / "long.wav");
  noise(0.5)->saveWav(dir_.dir() / "short.wav");
  EXPECT_TRUE(AudioClip::fromFile(dir_.dir() / "long.wav")->streamed());
  EXPECT_FALSE(AudioClip::fromFile(dir_.dir() / "short.wav")->streamed());
}

TEST_F(Streams, AnOggFileStreamsTheSamplesItDecodesWhole) {
  const fs::path file = fs::path(EMBERWING_TEST_FIXTURES) / "audio" / "chirp.ogg";
  const auto whole = AudioClip::loadOgg(file);
  const auto clip = AudioClip::streamOgg(file);
  ASSERT_TRUE(clip->streamed());
  EXPECT_EQ(clip->channels(), whole->channels());
  std::vector<std::int16_t> twice(whole->pcm().size() * 2);
  ClipStream reader(*clip);
  ASSERT_EQ(reader.fill(twice.data(), whole->frames() * 2, true), whole->frames() * 2);
  for (size_t i = 0; i < twice.size(); ++i) ASSERT_EQ(twice[i], whole->pcm()[i % whole->pcm().size()]) << "sample " << i;
}

// Loops shorter than a block, one not a whole number of blocks and one of several blocks: the
// reader joins the end to the start inside a block, and the mix plays the loop frame for frame.
TEST_F(Streams, ALoopWrapsWithoutAGapOrARepeat) {
  for (const double seconds : {0.3, 1.7, 2.45}) {
    SCOPED_TRACE(seconds);
    const auto whole = noise(seconds, static_cast<std::uint32_t>(seconds * 100));
    const auto clip = streamed(*whole);
    ASSERT_TRUE(clip->streamed());
    ASSERT_EQ(clip->frames(), whole->frames());

    ClipStream reader(*clip);
    std::vector<std::int16_t> block(whole->frames() * 3 + 17);
    ASSERT_EQ(reader.fill(block.data(), block.size(), true), block.size());
    for (size_t i = 0; i < block.size(); ++i) ASSERT_EQ(block[i], whole->pcm()[i % whole->frames()]) << "frame " << i;
    ClipStream once(*clip);
    EXPECT_EQ(once.fill(block.data(), block.size(), false), whole->frames()) << "not looping, it ends at the clip's end";

    auto& s = source(clip);
    s.Play();
    expectMixIsTheLoop(audio_.renderMix(AudioService::kLoopbackRate * 6), whole->samples());
    EXPECT_TRUE(s.isPlaying());
    s.Stop();
    EXPECT_FALSE(s.isPlaying());
    EXPECT_EQ(audio_.streamCount(), 0u) << "a stopped stream lets go of its buffers and file";
  }
}

// A frame far longer than the queue (a slow load), frames with the game paused, a volume change,
// a restart and a stop: the stream keeps its place in the loop, and ends when it does not loop.
TEST_F(Streams, AStreamKeepsItsPlaceThroughLongFramesAndPausesAndEndsWhenItDoesNotLoop) {
  audio_.setRenderEachFrame(true);
  const auto whole = noise(2.5);
  const auto clip = streamed(*whole);
  const auto rate = static_cast<size_t>(AudioService::kLoopbackRate);
  auto& s = source(clip);
  s.Play();
  world_.runFrames(1, 7.0);     // one frame of 7 s: the game follows 0.2 s of it, the mix all 7
  world_.time().timeScale = 0;  // the game paused: the music plays on
  world_.runFrames(300, 1.0 / 60);
  world_.time().timeScale = 1;
  EXPECT_TRUE(s.isPlaying());
  audio_.setRenderEachFrame(false);
  expectMixIsTheLoop(audio_.renderMix(static_cast<int>(rate)), whole->samples(), 12 * rate);

  s.volume = 0.25f;
  s.apply();
  audio_.renderMix(4096);
  const double quiet = test::rms(audio_.renderMix(8192));
  s.volume = 1;
  s.apply();
  audio_.renderMix(4096);
  EXPECT_NEAR(test::rms(audio_.renderMix(8192)) / quiet, 4.0, 0.6) << "volume reaches a playing stream";

  s.Play();
  expectMixIsTheLoop(audio_.renderMix(static_cast<int>(rate)), whole->samples(), 0);
  s.loop = false;
  s.apply();
  audio_.renderMix(static_cast<int>((AudioService::kStreamBuffers + 2) * rate));
  EXPECT_FALSE(s.isPlaying()) << "without its loop it ends after its last frame";
  EXPECT_EQ(audio_.streamCount(), 0u);
  s.Play();
  EXPECT_TRUE(s.isPlaying()) << "and plays again";
}

// A music file that is not one, has no samples, or is cut short while it plays: one line naming
// the file, and the game plays on without that sound.
TEST_F(Streams, ABadOrShortMusicFileIsOneLineNamingTheFile) {
  const fs::path bad = dir_.write("bad.wav", "RIFF\x10\0\0\0WAVEjunk");
  const fs::path empty = dir_.dir() / "empty.wav";
  noise(0)->saveWav(empty);
  for (const fs::path& file : {bad, empty, dir_.dir() / "missing.wav"}) {
    try {
      AudioClip::streamWav(file);
      ADD_FAILURE() << file;
    } catch (const AudioClipError& e) {
      const std::string what = e.what();
      EXPECT_NE(what.find(file.string()), std::string::npos) << what;
      EXPECT_EQ(what.find('\n'), std::string::npos) << what;
    }
  }

  const auto clip = streamed(*noise(3.0), "cut.wav");
  auto& s = source(clip);
  log::ScopedCapture logged;
  s.Play();
  audio_.renderMix(AudioService::kLoopbackRate / 2);
  fs::resize_file(dir_.dir() / "cut.wav", 44 + 2 * AudioService::kLoopbackRate * 5 / 2);  // 2.5 s of 3 left
  audio_.renderMix(AudioService::kLoopbackRate * 4);
  EXPECT_FALSE(s.isPlaying());
  ASSERT_EQ(logged->lines().size(), 1u);
  EXPECT_NE(logged->lines().front().find((dir_.dir() / "cut.wav").string()), std::string::npos) << logged->lines().front();
  EXPECT_NE(logged->lines().front().find("ends early"), std::string::npos) << logged->lines().front();

  fs::remove(dir_.dir() / "cut.wav");
  s.Play();
  EXPECT_FALSE(s.isPlaying()) << "a file gone since it was opened: the sound does not play";
  EXPECT_EQ(logged->lines().size(), 2u);
  EXPECT_TRUE(test::rms(audio_.renderMix(4096)) == 0.0);
}
