// The game's sounds from their recipes, WAV files, and the clip references content uses.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>

#include "AudioTestSupport.h"
#include "support/TempContent.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/ClipLibrary.h"
#include "platform/audio/Synthesiser.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

// Renders the JSON recipes under the content folder and judges the samples that come out:
// loudness, range, loop joins, repeatability and the errors for wrong recipes. The later tests
// write clips to disk or take the Ogg fixture, read them back through AudioClip, and finally ask
// ClipLibrary to choose between a rendered WAV and its recipe. The two tests that measure the
// content's recipes share one cache of rendered clips, while the tests that write files do so in a
// TempContent of their own.
const fs::path kRecipes = fs::path(EMBERWING_CONTENT_DIR) / "audio" / "recipes";

// Largest absolute sample over all channels, or 0 for a clip without samples. A NaN never wins the
// std::max comparison and so would not show here, which is why the audible-clip test also checks
// each sample with isfinite.
double peak(const AudioClip& c) {
  double p = 0;
  for (float v : c.samples()) p = std::max(p, static_cast<double>(std::abs(v)));
  return p;
}

// Each content recipe rendered once for all the tests here (the music takes a moment).
std::shared_ptr<const AudioClip> rendered(const fs::path& recipe) {
  // The static map outlives the single test, so whichever test asks first pays for the render. The
  // key is the path as spelled. If renderFile throws, the entry stays null and the next call tries
  // again.
  static std::map<fs::path, std::shared_ptr<const AudioClip>> clips;
  auto& clip = clips[recipe];
  if (!clip) clip = Synthesiser::renderFile(recipe);
  return clip;
}

}  // namespace

// Looks for the files only; that they render is left to the next test. EXPECT rather than ASSERT
// lets one run list all the names that are missing.
TEST(Recipes, EveryNamedSoundOfTheGameHasARecipe) {
  for (const char* name : {"ButtonClick", "CheckPoint", "WinLevel", "FireWorks", "GamePlay", "MainMenu", "CoinPickUP",
                           "Eating", "FootSteps", "GrassFoot", "Rabbit", "ChickenSound", "CreatureAttack", "CreatureRoar1",
                           "AnimalGoat", "AnimalDeer", "AnimalBoar", "AnimalRabbit", "AnimalChicken", "AnimalWolf",
                           "AnimalBear", "AnimalBigCat"}) {
    EXPECT_TRUE(fs::exists(kRecipes / (std::string(name) + ".json"))) << name;
  }
}

TEST(Recipes, EveryRecipeRendersAnAudibleCleanClip) {
  // Each entry of the folder is rendered as a recipe, so a file of another kind placed there would
  // make this test fail.
  for (const auto& entry : fs::directory_iterator(kRecipes)) {
    const auto clip = rendered(entry.path());
    const std::string name = clip->name();
    EXPECT_GT(clip->lengthSeconds(), 0.05) << name;
    EXPECT_GT(test::rms(clip->samples()), 0.01) << name << " is (nearly) silent";
    EXPECT_LE(peak(*clip), 1.0) << name << " clips";
    // ASSERT stops at the first bad sample; with EXPECT a broken clip could report a failure for
    // each of its many samples.
    for (float v : clip->samples()) ASSERT_TRUE(std::isfinite(v)) << name;
  }
}

TEST(Recipes, MusicLoopsAreLongStereoAndJoinWithoutAClick) {
  for (const char* name : {"MainMenu", "GamePlay"}) {
    const auto clip = rendered(kRecipes / (std::string(name) + ".json"));
    EXPECT_EQ(clip->channels(), 2) << name;
    EXPECT_GE(clip->lengthSeconds(), 60.0) << name << ": too short to hear on repeat for long";
    // The jump from the last frame back to the first is no bigger than the steps inside the clip.
    const auto& s = clip->samples();
    // Samples are interleaved, left then right, so s[i - 2] is the same channel one frame earlier,
    // and the loop starts at 2 to have such a frame. With s.size() of 8, s[0] and s[6] are the
    // left samples of the first and last frames, the pair compared below.
    double largestStep = 0;
    for (size_t i = 2; i < s.size(); ++i) largestStep = std::max(largestStep, static_cast<double>(std::abs(s[i] - s[i - 2])));
    EXPECT_LE(std::abs(s[0] - s[s.size() - 2]), largestStep) << name;
    // Not one bar over and over: the second half differs from the first.
    const size_t half = s.size() / 2;
    // Mean absolute difference between each sample and the one half a clip later. A tune whose
    // second half repeated the first exactly would give 0 and fail the 0.01 limit.
    double difference = 0;
    for (size_t i = 0; i < half; ++i) difference += std::abs(s[i] - s[half + i]);
    EXPECT_GT(difference / static_cast<double>(half), 0.01) << name;
  }
}

TEST(Recipes, TheSameRecipeAlwaysGivesTheSameSamples) {
  // Calls renderFile twice instead of rendered(), whose cache would hand back one clip to be
  // compared with itself. The comparison is exact, float by float, so a render that depended on
  // the clock or an unseeded random source would fail.
  const auto a = Synthesiser::renderFile(kRecipes / "FireWorks.json");
  const auto b = Synthesiser::renderFile(kRecipes / "FireWorks.json");
  EXPECT_EQ(a->samples(), b->samples());
}

TEST(Recipes, AWrongRecipeIsRefusedNamingTheFileAndTheProblem) {
  test::TempContent content;
  struct Case {
    const char* text;
    const char* problem;
  };
  // Each case pairs a recipe with a part of the message it must cause. They cover an unknown wave
  // or chord, missing layers, a form naming section B where only A exists, a count of 1e12, zero
  // steps, an empty pattern and text that is not JSON.
  for (const Case c : {Case{R"({"duration": 1, "layers": [{"wave": "kazoo"}]})", "unknown wave \"kazoo\""},
                       Case{R"({"duration": 1})", "layers"},
                       Case{R"({"music": {"tempo": 90, "sections": {"A": ["I", "IX"]}, "form": ["A"], "instruments": []}})",
                            "unknown chord \"IX\""},
                       Case{R"({"music": {"sections": {"A": ["I"]}, "form": ["B"], "instruments": []}})", "section \"B\""},
                       Case{R"({"duration": 1, "layers": [{"repeat": {"count": 1e12}}]})", "\"count\" must be between"},
                       Case{R"({"music": {"sections": {"A": ["I"]}, "form": ["A"], "instruments": [{"part": "arp", "steps": 0}]}})",
                            "\"steps\" must be between"},
                       Case{R"({"music": {"sections": {"A": ["I"]}, "form": ["A"], "instruments": [{"part": "arp", "pattern": []}]}})",
                            "pattern"},
                       Case{"{ not json", "parse"}}) {
    // All cases reuse one file name, so each write replaces the recipe before it and the message
    // must name this same path.
    const auto file = content.write("audio/recipes/Bad.json", c.text);
    try {
      Synthesiser::renderFile(file);
      // Reached only when the wrong recipe was accepted. The failure is not fatal, so the
      // remaining cases still run.
      ADD_FAILURE() << c.text;
    } catch (const AudioClipError& e) {
      EXPECT_NE(std::string(e.what()).find(file.string()), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.problem), std::string::npos) << e.what();
    }
  }
}

TEST(WavFiles, ASavedClipReadsBackTheSame) {
  test::TempContent dir;
  const auto clip = test::tone(0.05, 0.01, 1000, 0.8f);
  clip->saveWav(dir.dir() / "t.wav");
  const auto back = AudioClip::loadWav(dir.dir() / "t.wav");
  // Must be an ASSERT: the loop below indexes both clips by the length of the first.
  ASSERT_EQ(back->frames(), clip->frames());
  EXPECT_EQ(back->sampleRate(), 44100);
  // The file holds 16-bit samples, so values come back rounded. The tolerance of 1/16000 is about
  // two steps of 1/32768.
  for (size_t i = 0; i < clip->samples().size(); ++i) ASSERT_NEAR(back->samples()[i], clip->samples()[i], 1.0 / 16000);
}

TEST(OggFiles, AnOggClipDecodesToWhatWasEncoded) {
  const fs::path dir = fs::path(EMBERWING_TEST_FIXTURES) / "audio";
  const auto ogg = AudioClip::loadOgg(dir / "chirp.ogg");
  // The recipe beside the Ogg file gives the sound to compare with. Vorbis is lossy, so length and
  // loudness are compared within a tolerance, not sample by sample.
  const auto original = Synthesiser::renderFile(dir / "chirp.json");
  EXPECT_EQ(ogg->channels(), 2);
  EXPECT_EQ(ogg->sampleRate(), 44100);
  EXPECT_NEAR(ogg->lengthSeconds(), original->lengthSeconds(), 0.01);
  EXPECT_NEAR(test::rms(ogg->samples()), test::rms(original->samples()), 0.1 * test::rms(original->samples()));
  test::TempContent content;
  fs::copy_file(dir / "chirp.ogg", content.dir() / "chirp.ogg");
  EXPECT_EQ(ClipLibrary::get(content.dir(), "chirp.ogg")->frames(), ogg->frames()) << "content names an Ogg clip by its path";
}

TEST(WavFiles, ABrokenFileIsRefused) {
  test::TempContent dir;
  const auto file = dir.write("broken.wav", "RIFF\x10\0\0\0WAVEjunk");
  EXPECT_THROW(AudioClip::loadWav(file), AudioClipError);
  EXPECT_THROW(AudioClip::loadWav(dir.dir() / "missing.wav"), AudioClipError);
  EXPECT_THROW(AudioClip::loadOgg(file), AudioClipError);
  EXPECT_THROW(AudioClip::loadOgg(dir.dir() / "missing.ogg"), AudioClipError);
}

TEST(ClipLibrary, ARenderedFileStandsInForItsRecipeOnlyWhileItIsNotOlder) {
  test::TempContent content;
  content.write("audio/recipes/Beep.json", R"({"duration": 0.1, "layers": [{"freq": 500}]})");
  const fs::path rendered = content.dir() / "rendered";
  fs::create_directories(rendered);
  // A rendering that is plainly not the recipe's (a different length) shows which one was read.
  test::tone(0.5)->saveWav(rendered / "Beep.wav");
  // Pairs this recipe folder with the rendered one. The recipe lasts 0.1 s and the WAV 0.5 s, so
  // the length read back tells which was used. Each step below takes a new name, so no result can
  // come from an earlier lookup.
  ClipLibrary::setRenderedDir(content.dir() / "audio" / "recipes", rendered);
  EXPECT_NEAR(ClipLibrary::get(content.dir(), "Beep")->lengthSeconds(), 0.5, 1e-3);
  content.write("audio/recipes/Boop.json", R"({"duration": 0.1, "layers": [{"freq": 500}]})");
  test::tone(0.5)->saveWav(rendered / "Boop.wav");
  // A whole hour keeps the WAV plainly older even where the file system stores coarse times.
  fs::last_write_time(rendered / "Boop.wav", fs::last_write_time(content.dir() / "audio/recipes/Boop.json") - std::chrono::hours(1));
  EXPECT_NEAR(ClipLibrary::get(content.dir(), "Boop")->lengthSeconds(), 0.1, 1e-3) << "an older rendering is ignored";
  // The pairing now names a different recipe folder, so Bip.wav is ignored although it was written
  // after its recipe.
  ClipLibrary::setRenderedDir(content.dir() / "elsewhere", rendered);
  content.write("audio/recipes/Bip.json", R"({"duration": 0.1, "layers": [{"freq": 500}]})");
  test::tone(0.5)->saveWav(rendered / "Bip.wav");
  EXPECT_NEAR(ClipLibrary::get(content.dir(), "Bip")->lengthSeconds(), 0.1, 1e-3) << "renderings of another folder are ignored";
  EXPECT_THROW(ClipLibrary::get(content.dir(), "../outside"), AudioClipError);
  EXPECT_THROW(ClipLibrary::get(content.dir(), "Missing"), AudioClipError);
}
