// The mixer and sources, heard through OpenAL Soft's loopback device: group and master levels in
// decibels, routing, play restarting from the beginning, and a quiet start without a device.

#include <gtest/gtest.h>

#include "AudioTestSupport.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioService.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "support/TestAccess.h"

#include <glm/gtc/quaternion.hpp>
#include <tuple>

using namespace platform;

namespace {

// At 44100 frames a second this is about 93 ms, and the samples are thrown away.
constexpr int kSettle = 4096;   // frames rendered after a change, so gain ramps have finished
constexpr int kMeasure = 8192;  // frames measured

// Switches off rendering with each frame, so sound time moves on only when a test calls renderMix,
// and the number of frames asked for decides exactly where in a clip it listens.
class Mix : public ::testing::Test {
 protected:
  Mix() : audio_(world_.addService<AudioService>(false)) { audio_.setRenderEachFrame(false); }

  // The default clip is one second of tone without silence, looped, so a level can be measured at
  // any moment. Callers that need an ending switch the loop off before Play.
  AudioSource& source(const std::string& group, std::shared_ptr<const AudioClip> clip = test::tone(1, 0)) {
    auto& s = world_.createObject("Source " + group).addComponent<AudioSource>();
    s.clip = std::move(clip);
    s.output = {group};
    s.loop = true;
    return s;
  }
  // RMS of the mix after letting changes settle.
  double level() {
    audio_.renderMix(kSettle);
    return test::rms(audio_.renderMix(kMeasure));
  }

  // Must stay declared before the reference below, which is bound to a service this world creates.
  World world_;
  AudioService& audio_;
};

}  // namespace

TEST_F(Mix, RendersThroughTheLoopbackDeviceWhenHeadless) {
  ASSERT_EQ(audio_.output(), AudioService::Output::Loopback);
  source("SFX").Play();
  EXPECT_GT(level(), 0.1);
}

TEST_F(Mix, AGroupAtSilenceIsSilentAndAtUnityIsNot) {
  struct Case {
    float db;
    bool heard;
  };
  // -80 dB and anything lower must give exact silence, not just a very small level. -20 dB is a
  // tenth of the amplitude and must still be heard.
  for (const Case c : {Case{-80, false}, Case{-200, false}, Case{0, true}, Case{-20, true}}) {
    for (const char* group : {"Music", "SFX"}) {
      AudioSource& s = source(group);
      s.Play();
      ASSERT_TRUE(audio_.mixer().setFloat(group, c.db));
      const double heard = level();
      if (c.heard) {
        EXPECT_GT(heard, 0.005) << group << " at " << c.db << " dB";
      } else {
        EXPECT_EQ(heard, 0.0) << group << " at " << c.db << " dB";
      }
      s.Stop();
      // The mixer is shared by all rounds, so the group goes back to 0 dB before the next one.
      audio_.mixer().setFloat(group, 0);
    }
  }
}

// Gain is 10^(dB / 20), so -6.0206 gives 0.5 and +6.0206 gives 2. Dividing by the level at 0 dB
// keeps the loudness of the test tone out of the result.
TEST_F(Mix, GroupLevelsAreDecibels) {
  AudioSource& s = source("Music");
  s.Play();
  const double unity = level();
  audio_.mixer().setFloat("Music", -6.0206f);  // half the amplitude
  EXPECT_NEAR(level() / unity, 0.5, 0.02);
  audio_.mixer().setFloat("Music", 6.0206f);   // a boost: twice the amplitude
  EXPECT_NEAR(level() / unity, 2.0, 0.05);
}

TEST_F(Mix, MasterScalesBothGroups) {
  AudioSource& music = source("Music");
  AudioSource& sfx = source("SFX", test::tone(1, 0, 660));
  // One source plays at a time, so the level measured belongs to its group alone.
  for (AudioSource* s : {&music, &sfx}) {
    s->Play();
    const double unity = level();
    audio_.mixer().setFloat("Master", -6.0206f);
    EXPECT_NEAR(level() / unity, 0.5, 0.02) << s->output.name;
    audio_.mixer().setFloat("Master", -80);
    EXPECT_EQ(level(), 0.0) << s->output.name;
    audio_.mixer().setFloat("Master", 0);
    s->Stop();
  }
}

TEST_F(Mix, ParametersAreClampedAndUnknownNamesRefused) {
  AudioMixer& mixer = audio_.mixer();
  // Starts at a value the mixer is not expected to return, so getFloat has to have written to it.
  float db = 1;
  EXPECT_TRUE(mixer.setFloat("SFX", 90));
  ASSERT_TRUE(mixer.getFloat("SFX", db));
  EXPECT_FLOAT_EQ(db, AudioMixer::kMaxLevelDb);
  EXPECT_FALSE(mixer.setFloat("Voice", 0));
  EXPECT_FALSE(mixer.getFloat("Voice", db));
  EXPECT_FALSE(mixer.setFloat("SFX", std::nanf("")));
  mixer.setFloat("Master", 20);
  // SFX is still at its highest level from above, so raising Master as well would push the product
  // of the two past the limit.
  EXPECT_FLOAT_EQ(mixer.routeGain("SFX"), AudioMixer::kMaxGain) << "a route never boosts past the limit";
}

TEST_F(Mix, PlayRestartsFromTheBeginning) {
  // 0.1 s of tone, then 0.9 s of silence: the tone is heard only at the start of the clip.
  auto& s = source("SFX", test::tone(0.1, 0.9));
  s.loop = false;
  s.Play();
  EXPECT_TRUE(s.isPlaying());
  EXPECT_GT(test::rms(audio_.renderMix(2205)), 0.05) << "the first 50 ms are tone";
  // Skips 0.2 s, from 0.05 s to 0.25 s into the clip, which is well past the 0.1 s of tone.
  audio_.renderMix(8820);
  EXPECT_LT(test::rms(audio_.renderMix(4410)), 1e-4) << "past the tone";
  EXPECT_TRUE(s.isPlaying());
  s.Play();  // while playing: starts over
  EXPECT_GT(test::rms(audio_.renderMix(2205)), 0.05) << "the tone again after the restart";
  // A whole second on top of the 50 ms already rendered takes it past the end of the one-second
  // clip.
  audio_.renderMix(44100);
  EXPECT_FALSE(s.isPlaying()) << "a clip that does not loop ends";
}

TEST_F(Mix, StopSilencesAndPlayWithoutAClipDoesNothing) {
  auto& s = source("SFX");
  s.Play();
  EXPECT_GT(level(), 0.05);
  s.Stop();
  EXPECT_FALSE(s.isPlaying());
  EXPECT_EQ(level(), 0.0);
  // Passing nullptr replaces the default tone, leaving a source with no clip at all.
  auto& empty = source("SFX", nullptr);
  empty.Play();
  EXPECT_FALSE(empty.isPlaying());
}

TEST_F(Mix, VolumeAndPitchApplyToTheSound) {
  auto& s = source("SFX");
  s.Play();
  const double full = level();
  s.volume = 0.25f;
  // Volume is a plain field, so a change made during playback needs this call to reach the sound.
  // It is a linear factor: 0.25 gives a quarter of the level, not a number of decibels.
  s.apply();
  EXPECT_NEAR(level() / full, 0.25, 0.02);
  // Pitch 2 plays the one-second loop twice as fast: the clip ends in half the time.
  auto& once = source("SFX", test::tone(1, 0));
  once.loop = false;
  once.pitch = 2;
  once.Play();
  // Half a second of frames plus 2048 to spare. At normal pitch the clip would still have half of
  // its length to go.
  audio_.renderMix(44100 / 2 + 2048);
  EXPECT_FALSE(once.isPlaying());
}

TEST_F(Mix, ADestroyedSourceFallsSilent) {
  auto& s = source("SFX");
  s.Play();
  EXPECT_GT(level(), 0.05);
  world_.destroy(s.gameObject());
  // Carries out the pending destruction directly, so the test does not have to run a frame.
  TestAccess::processDestroys(world_);
  EXPECT_EQ(level(), 0.0);
}

// Spatial sources: heard from where they are, through the listener on the "camera".
class SpatialMix : public Mix {
 protected:
  SpatialMix() {
    ears_ = &world_.createObject("Ears");
    ears_->addComponent<AudioListener>();
  }
  // Closer than 2 units the source is at full volume, and beyond 500 it is out of earshot. The
  // tests choose positions on either side of these two limits.
  AudioSource& at(const glm::vec3& position) {
    AudioSource& s = source("SFX");
    s.spatial = true;
    s.minDistance = 2;
    s.maxDistance = 500;
    s.gameObject().transform().setPosition(position);
    return s;
  }
  // RMS of the left and right channels after the changes settle.
  std::pair<double, double> sides() {
    audio_.renderMix(kSettle);
    const std::vector<float> mix = audio_.renderMix(kMeasure);
    std::vector<float> left, right;
    // The mix is interleaved stereo, left sample first. The i + 1 bound keeps the right-hand read
    // inside the buffer.
    for (size_t i = 0; i + 1 < mix.size(); i += 2) {
      left.push_back(mix[i]);
      right.push_back(mix[i + 1]);
    }
    return {test::rms(left), test::rms(right)};
  }
  GameObject* ears_ = nullptr;
};

TEST_F(SpatialMix, AFarSourceIsQuieterThanANearOneAsOneOverDistance) {
  AudioSource& s = at({0, 0, -2});  // ahead, at the full-volume distance
  s.Play();
  const double near = level();
  s.gameObject().transform().setPosition({0, 0, -40});
  world_.runFrame(1.0 / 60);  // positions follow their objects once a frame
  const double far = level();
  EXPECT_GT(near, 0.05);
  // Past the minimum distance the level falls as minDistance / distance: 2 / 40 = 0.05 at the
  // second position, against 1 at the first.
  EXPECT_NEAR(far / near, 2.0 / 40.0, 0.01);
}

TEST_F(SpatialMix, ASourceIsHeardOnItsSideAndTheListenerTurnsWithItsObject) {
  at({10, 0, 0}).Play();  // to the right of a listener facing -Z
  auto [left, right] = sides();
  EXPECT_GT(right, 2 * left);
  // Half a turn about the vertical axis puts the same unmoved source on the listener's left. The
  // frame after it carries the new orientation to the mix.
  ears_->transform().setRotation(glm::angleAxis(glm::radians(180.0f), glm::vec3(0, 1, 0)));  // now facing +Z
  world_.runFrame(1.0 / 60);
  std::tie(left, right) = sides();
  EXPECT_GT(left, 2 * right);
}

TEST_F(SpatialMix, AOneShotOutOfEarshotTakesNoVoiceAndAPlainSourceIgnoresDistance) {
  // 600 units away is beyond the maximum of 500. A sound that plays once and cannot be heard is
  // dropped at Play, so it reports as not playing and holds no voice.
  AudioSource& far = at({0, 0, -600});
  far.loop = false;
  far.Play();
  EXPECT_FALSE(far.isPlaying());
  EXPECT_EQ(audio_.voiceCount(), 0u);
  AudioSource& plain = source("SFX");
  plain.gameObject().transform().setPosition({0, 0, -600});
  plain.Play();
  EXPECT_GT(level(), 0.1);
}

TEST_F(SpatialMix, ManySourcesShareTheVoicesOfFinishedSounds) {
  const auto blip = test::tone(0.01);
  // The sources stay in the world, so in the end there are 50 more of them than voices. Each Play
  // succeeds only if voices of ended sounds are used again.
  for (size_t i = 0; i < AudioService::kMaxVoices + 50; ++i) {
    AudioSource& s = at({0, 0, -3});
    s.clip = blip;
    s.loop = false;
    s.Play();
    ASSERT_TRUE(s.isPlaying()) << "source " << i;
    // 2048 frames are about 46 ms, several times the 10 ms blip.
    audio_.renderMix(2048);  // the blip ends
  }
  EXPECT_LE(audio_.voiceCount(), AudioService::kMaxVoices);
}

TEST(AudioServiceStart, HeadlessStartsQuietly) {
  log::ScopedCapture logged;
  World world;
  world.addService<AudioService>(false);
  EXPECT_TRUE(logged->lines().empty());
}

// Unlike the Mix fixture, this leaves rendering with each frame on. Six frames are 0.1 s, inside
// the 0.2 s clip, and twelve more make 0.3 s.
TEST(AudioServiceStart, SourcesAdvanceWithTheFramesWhenNobodyRendersTheMix) {
  World world;
  world.addService<AudioService>(false);
  auto& s = world.createObject("S").addComponent<AudioSource>();
  s.clip = test::tone(0.2);
  s.Play();
  world.runFrames(6, 1.0 / 60);
  EXPECT_TRUE(s.isPlaying());
  world.runFrames(12, 1.0 / 60);
  EXPECT_FALSE(s.isPlaying()) << "0.3 s of frames have passed a 0.2 s clip";
}

// A world need not have an audio service: Play is then a quiet no-op, even with a valid clip.
TEST(AudioServiceStart, WithoutAServiceSourcesDoNothing) {
  World world;
  auto& s = world.createObject("S").addComponent<AudioSource>();
  s.clip = test::tone(0.2);
  s.Play();
  EXPECT_FALSE(s.isPlaying());
}
