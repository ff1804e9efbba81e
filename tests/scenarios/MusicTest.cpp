// The two music loops as a player hears them: exactly one plays, whichever scene the game was
// started in and however the player moved between the scenes.

#include <gtest/gtest.h>

#include <string>

#include "menu/AudioManager.h"
#include "platform/audio/AudioService.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioTestSupport.h"
#include "platform/ui/Widgets.h"
#include "scenarios/GameSceneWorld.h"

namespace {

const Sound* sound(const std::string& name) {
  if (!AudioManager::instance) return nullptr;
  for (const Sound& s : AudioManager::instance->sounds) {
    if (s.name == name) return &s;
  }
  return nullptr;
}

bool playing(const std::string& name) {
  const Sound* s = sound(name);
  return s != nullptr && s->source && s->source->isPlaying();
}

// The loudness of the next second of the game's sound.
double loudness(platform::World& world) {
  auto& audio = *world.service<platform::AudioService>();
  audio.setRenderEachFrame(false);
  const double rms = test::rms(audio.renderMix(platform::AudioService::kLoopbackRate));
  audio.setRenderEachFrame(true);
  return rms;
}

// Started straight in the game scene (--mode, --scene 2): the gameplay tune plays, although the
// scene's game manager asks for it before the sound manager's players would otherwise exist.
TEST(Music, AGameStartedStraightInTheGameScenePlaysTheGameplayTune) {
  test::GameSceneWorld game(1, 1, 0);
  ASSERT_TRUE(game.loaded);
  game.run(0.5);
  EXPECT_TRUE(playing("GamePlay"));
  EXPECT_FALSE(playing("MainMenu"));
}

// Home from the game: the menu's tune replaces the gameplay tune.
TEST(Music, HomeFromTheGameSwapsTheGameplayTuneForTheMenuTune) {
  test::GameSceneWorld game(1, 1, 0);
  ASSERT_TRUE(game.loaded);
  game.run(2.2);
  ASSERT_TRUE(game.object("HUD/PauseButton").getComponent<platform::Button>()->press());
  ASSERT_TRUE(game.object("HUD/PausePanel/HomeButton").getComponent<platform::Button>()->press());
  game.runUntil([&] { return game.world->activeScene().name() == "menu"; }, 10);
  ASSERT_EQ(game.world->activeScene().name(), "menu");
  game.run(0.5);
  EXPECT_TRUE(playing("MainMenu"));
  EXPECT_FALSE(playing("GamePlay"));
}

// The tunes are streamed from their files: the gameplay tune plays on, heard, through a pause
// longer than its queue of blocks, and the menu's takes over across the scene change, the
// gameplay tune's stream let go.
TEST(Music, TheStreamedTunesPlayOnThroughAPauseAndAcrossTheSceneChange) {
  test::GameSceneWorld game(1, 1, 0);
  ASSERT_TRUE(game.loaded);
  const Sound* tune = sound("GamePlay");
  ASSERT_TRUE(tune != nullptr && tune->clip != nullptr);
  ASSERT_TRUE(tune->clip->streamed());
  auto& audio = *game.world->service<platform::AudioService>();
  game.run(2.2);
  EXPECT_EQ(audio.streamCount(), 1u);
  ASSERT_TRUE(game.object("HUD/PauseButton").getComponent<platform::Button>()->press());
  game.run(platform::AudioService::kStreamBuffers * platform::AudioService::kStreamBlockSeconds + 2);
  EXPECT_TRUE(playing("GamePlay"));
  EXPECT_GT(loudness(*game.world), 0.01) << "the tune is heard in the pause";
  ASSERT_TRUE(game.object("HUD/PausePanel/HomeButton").getComponent<platform::Button>()->press());
  game.runUntil([&] { return game.world->activeScene().name() == "menu"; }, 10);
  ASSERT_EQ(game.world->activeScene().name(), "menu");
  game.run(6);
  EXPECT_TRUE(playing("MainMenu"));
  EXPECT_EQ(audio.streamCount(), 1u) << "only the menu's tune holds a stream";
  EXPECT_GT(loudness(*game.world), 0.01);
}

}  // namespace
