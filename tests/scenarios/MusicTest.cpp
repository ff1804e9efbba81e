// The two music loops as a player hears them: exactly one plays, whichever scene the game was
// started in and however the player moved between the scenes.

#include <gtest/gtest.h>

#include <string>

#include "menu/AudioManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/ui/Widgets.h"
#include "scenarios/GameSceneWorld.h"

namespace {

bool playing(const std::string& name) {
  if (!AudioManager::instance) return false;
  for (const Sound& sound : AudioManager::instance->sounds) {
    if (sound.name == name) return sound.source && sound.source->isPlaying();
  }
  return false;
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

}  // namespace
