// The sound manager on real scene files: one manager kept across loads, its named players, and
// which entry a name plays.

#include <gtest/gtest.h>

#include <algorithm>

#include "game/GameScripts.h"
#include "menu/AudioManager.h"
#include "menu/MenuScripts.h"
#include "platform/animation/AnimationComponents.h"
#include "platform/audio/AudioComponents.h"
#include "platform/audio/AudioService.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/core/World.h"
#include "platform/engine/Engine.h"
#include "platform/render/RenderComponents.h"
#include "platform/save/KeyValueStore.h"
#include "platform/terrain/Terrain.h"
#include "platform/ui/UiComponents.h"
#include "platform/ui/Widgets.h"
#include "support/Recorder.h"
#include "support/RunUntil.h"
#include "support/TempContent.h"

using namespace platform;

namespace {

// Runs the sound manager in a small world built from temporary files: SetUp writes two recipes and
// two scenes, loads the first scene and runs one frame, so each test begins with the players
// already made. The tests reach the manager through its static instance and check the entries'
// audio sources directly. Members are destroyed in reverse order, so the world goes before the
// content folder and the journal it was built over.
class Manager : public ::testing::Test {
 protected:
  void SetUp() override {
    content_.write("audio/recipes/Beep.json", R"({"duration": 0.3, "layers": [{"freq": 600}]})");
    content_.write("audio/recipes/Boop.json", R"({"duration": 0.3, "layers": [{"freq": 300}]})");
    // The position in this list is the index given to loadScene: 0 is "first", 1 is "second".
    content_.write("scenes/build.json", R"({"scenes": ["first", "second"]})");
    // Two entries share the name "Beep": the first one is the one that plays.
    content_.write("scenes/first.scene.json", R"({"name": "first", "objects": [
      {"name": "Sounds", "components": [{"type": "AudioManager", "sounds": [
        {"name": "Beep", "clip": "Beep", "mixer": "SFX", "volume": 0.5, "pitch": 1.5},
        {"name": "Beep", "clip": "Boop", "mixer": "Music"},
        {"name": "Tune", "clip": "Boop", "mixer": "Music", "loop": true}]}]},
      {"name": "After", "components": [{"type": "Recorder"}]}]})");
    // The object is again called "Sounds", but its single entry is "Other", so a player made from
    // this copy would have a name that no player of the first scene has.
    content_.write("scenes/second.scene.json", R"({"name": "second", "objects": [
      {"name": "Sounds", "components": [{"type": "AudioManager", "sounds": [{"name": "Other", "clip": "Beep"}]}]},
      {"name": "Marker", "components": [{"type": "Recorder"}]}]})");
    WorldConfig config;
    config.contentDir = content_.dir();
    world_ = std::make_unique<World>(config);
    world_->addService<AudioService>(false);
    // The scene files name their components by type, so the types are registered before the scene
    // is loaded.
    registerAudioComponents(world_->registry());
    registerMenuScripts(world_->registry());
    test::Recorder::Register(world_->registry());
    ASSERT_TRUE(world_->scenes().loadScene(0));
    world_->runFrame(1.0 / 60);  // the manager's first frame: players are made
    // A fatal failure in SetUp keeps the test body from running, so the tests can dereference the
    // instance without checking it.
    ASSERT_TRUE(AudioManager::instance);
  }
  AudioManager& manager() { return *AudioManager::instance; }
  // The index is the entry's position in the scene's sounds list: 0 and 1 are the two "Beep"
  // entries, 2 is "Tune". An index past the end throws from at().
  AudioSource& player(size_t i) { return *manager().sounds.at(i).source; }

  test::JournalScope journal_;
  test::TempContent content_;
  std::unique_ptr<World> world_;
};

}  // namespace

TEST_F(Manager, MakesANamedChildPlayerPerEntryWithItsClipGroupAndLoop) {
  GameObject& root = manager().gameObject();
  ASSERT_EQ(root.childCount(), 3u);
  // A player's name carries the entry's index as well as its name, which keeps the two "Beep"
  // children apart.
  const char* names[] = {"Sound_0_Beep", "Sound_1_Beep", "Sound_2_Tune"};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(root.child(i)->name(), names[i]);
    // Child order follows entry order, and the entry holds the very component that sits on its
    // child, not another one.
    EXPECT_EQ(root.child(i)->getComponent<AudioSource>(), manager().sounds[i].source.get());
  }
  EXPECT_EQ(player(0).clip->name(), "Beep");
  EXPECT_EQ(player(1).clip->name(), "Boop");
  EXPECT_EQ(player(0).output.name, "SFX");
  EXPECT_EQ(player(2).output.name, "Music");
  EXPECT_FALSE(player(0).loop);
  EXPECT_TRUE(player(2).loop);
  EXPECT_NE(std::find(journal_->begin(), journal_->end(), "After.awake"), journal_->end())
      << "the object after the manager in the scene woke too";
}

TEST_F(Manager, OnlyTheFirstOfTwoSameNamedEntriesPlaysAndStops) {
  manager().PlaySound("Beep");
  EXPECT_TRUE(player(0).isPlaying());
  EXPECT_FALSE(player(1).isPlaying());
  EXPECT_FLOAT_EQ(player(0).volume, 0.5f);
  EXPECT_FLOAT_EQ(player(0).pitch, 1.5f);
  // Started directly, because playing by name does not reach this entry; without it, the last
  // check could not tell a stop that skips the second entry from one that hits it.
  player(1).Play();
  manager().StopSound("Beep");
  EXPECT_FALSE(player(0).isPlaying());
  EXPECT_TRUE(player(1).isPlaying()) << "the second entry of the name is never stopped by name";
}

TEST_F(Manager, PlayingAgainRestartsWithTheEntrysVolumeAndPitch) {
  manager().PlaySound("Beep");
  // These change the source, not the entry, so the values 0.5 and 1.5 can only come back if
  // PlaySound copies them from the entry again.
  player(0).volume = 0.1f;
  player(0).pitch = 0.5f;
  world_->runFrames(12, 1.0 / 60);  // 0.2 s of the 0.3 s clip at pitch 1.5: over by now
  manager().PlaySound("Beep");
  EXPECT_TRUE(player(0).isPlaying());
  EXPECT_FLOAT_EQ(player(0).volume, 0.5f);
  EXPECT_FLOAT_EQ(player(0).pitch, 1.5f);
}

TEST_F(Manager, ANameWithNoEntryDoesNothing) {
  // Capturing starts before the calls, so the last check also proves that an unknown name is
  // passed over without a log line.
  log::ScopedCapture logged;
  manager().PlaySound("Nothing");
  manager().StopSound("Nothing");
  manager().PlaySound("beep");  // names are compared exactly
  manager().StopSound("Tune");  // not playing
  for (size_t i = 0; i < 3; ++i) EXPECT_FALSE(player(i).isPlaying()) << i;
  EXPECT_TRUE(logged->lines().empty());
}

TEST_F(Manager, ALaterCopyDestroysItsObjectAndTheFirstManagerKeepsPlaying) {
  // Kept as a plain pointer to compare identity after the load: the instance must be the same
  // object, not an equal replacement.
  AudioManager* first = &manager();
  manager().PlaySound("Tune");
  ASSERT_TRUE(world_->scenes().loadScene(1));
  world_->runFrame(1.0 / 60);
  EXPECT_EQ(AudioManager::instance.get(), first);
  // The first manager's object is also named "Sounds" and is still alive, so finding nothing here
  // also shows that it is not part of the newly loaded scene.
  EXPECT_EQ(world_->activeScene().find("Sounds"), nullptr) << "the copy's object is gone";
  EXPECT_EQ(first->gameObject().childCount(), 3u);
  EXPECT_TRUE(player(2).isPlaying()) << "music goes on through the load";
  EXPECT_NE(std::find(journal_->begin(), journal_->end(), "Marker.awake"), journal_->end());
  // This lookup covers the world, not just the active scene: the second scene's entry was not
  // added as a player under the kept manager either.
  for (const GameObject* o : {world_->find("Sounds/Sound_0_Other")}) EXPECT_EQ(o, nullptr);
}

TEST(GameSounds, TheSplashSceneHoldsAManagerWithEveryNamedSound) {
  WorldConfig config;
  config.contentDir = EMBERWING_CONTENT_DIR;
  World world(config);
  world.addService<KeyValueStore>();
  world.addService<AudioService>(false);
  // The splash scene and the menu it hands over to hold the game's other scripts too.
  platform::registerEngineComponents(world.registry());
  game::registerGameScripts(world.registry());
  ASSERT_TRUE(world.scenes().loadScene(0));
  world.runFrame(1.0 / 60);
  ASSERT_TRUE(AudioManager::instance);
  const auto& sounds = AudioManager::instance->sounds;
  for (const char* name : {"ButtonClick", "CheckPoint", "WinLevel", "FireWorks", "GamePlay", "MainMenu", "CoinPickUP", "Eating",
                           "FootSteps", "GrassFoot", "Rabbit", "ChickenSound"}) {
    // Takes the first entry of the name, the same one that playing by name would choose.
    auto it = std::find_if(sounds.begin(), sounds.end(), [&](const Sound& s) { return s.name == name; });
    ASSERT_NE(it, sounds.end()) << name;
    EXPECT_TRUE(it->clip) << name;
    EXPECT_TRUE(it->source) << name;
    // Two of the names are music, which must go to the Music group and loop; the rest must go to
    // SFX, and their loop flag is not checked.
    const bool music = std::string(name) == "GamePlay" || std::string(name) == "MainMenu";
    EXPECT_EQ(it->mixer.name, music ? "Music" : "SFX") << name;
    if (music) {
      EXPECT_TRUE(it->loop) << name;
    }
  }
  AudioManager::instance->PlaySound("MainMenu");
  // The splash hands over to the menu; the music plays on.
  ASSERT_TRUE(test::runUntil(world, [&] { return world.activeScene().name() == "menu"; }));
  // Read by position, not by name: this checks "MainMenu" only while that entry is sixth in the
  // splash scene's list, so reordering the list means changing the index.
  EXPECT_TRUE(AudioManager::instance->sounds[5].source->isPlaying());
}

// The splash's sound manager carries the settings without their sliders: the levels the player
// saved reach the mixer as the game starts, before any settings panel is opened.
TEST(GameSounds, TheSavedVolumesReachTheMixerAtStart) {
  test::TempContent saveDir;
  WorldConfig config;
  config.contentDir = EMBERWING_CONTENT_DIR;
  config.dataDir = saveDir.dir();
  World world(config);
  auto& saved = world.addService<KeyValueStore>(saveDir.dir());
  // Saved before the scene loads, since the levels are expected in the mixer after a single frame.
  // The three values differ, so a level sent to the wrong parameter would show.
  saved.setFloat("MusicValue", -25);
  saved.setFloat("SFXValue", -6);
  saved.setFloat("MasterValue", -3);
  auto& audio = world.addService<AudioService>(false, config.contentDir / "audio" / "mixer.json");
  registerUiComponents(world.registry());
  registerTerrainComponents(world.registry());
  registerRenderComponents(world.registry());
  registerAnimationComponents(world.registry());
  registerAudioComponents(world.registry());
  game::registerGameScripts(world.registry());
  ASSERT_TRUE(world.scenes().loadScene(0));
  world.runFrame(1.0 / 60);
  for (const auto& [parameter, level] : {std::pair{"Music", -25.0f}, {"SFX", -6.0f}, {"Master", -3.0f}}) {
    // A starting value that matches none of the levels, so a call that returned true without
    // writing the result would still fail the comparison.
    float db = 1234;
    ASSERT_TRUE(audio.mixer().getFloat(parameter, db)) << parameter;
    // The saved number is expected in the mixer unchanged: -25 under "MusicValue" reads back as
    // -25 from "Music".
    EXPECT_FLOAT_EQ(db, level) << parameter;
  }
}
