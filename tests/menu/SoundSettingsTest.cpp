// The sound settings panel: saved levels onto the sliders and the mixer, slider moves saved at
// once.

#include <gtest/gtest.h>

#include "menu/MenuScripts.h"
#include "menu/SoundSettings.h"
#include "platform/audio/AudioService.h"
#include "platform/core/SceneManager.h"
#include "platform/core/World.h"
#include "platform/save/KeyValueStore.h"
#include "platform/ui/Widgets.h"
#include "support/TempContent.h"

using namespace platform;

namespace {

// Builds a sound panel in code, with a store in a temporary folder, an audio service and three
// sliders, and checks that levels agree between slider, mixer, held field and save. Showing the
// panel carries saved levels to the sliders and the mixer; moving a slider carries its value the
// other way and commits it. The fixture leaves the panel inactive, so a test can prepare the save
// or the mixer before setActive(true) starts that first transfer. The last test gets the same
// wiring from scene files instead.
class Panel : public ::testing::Test {
 protected:
  Panel()
      : store_(world_.addService<KeyValueStore>(saveDir_.dir())), audio_(world_.addService<AudioService>(false)) {
    panel_ = &world_.createObject("SoundPanel");
    // Inactive before the component is added, so the mixer and slider references below are in
    // place when SoundSettings is first enabled.
    panel_->setActive(false);
    settings_ = &panel_->addComponent<SoundSettings>();
    settings_->MasterMixer = &audio_.mixer();
    settings_->MusicSlider = slider("Music");
    settings_->SFXSlider = slider("SFX");
    settings_->MasterSlider = slider("Master");
  }
  Slider* slider(const std::string& name) {
    auto& s = world_.createObject(name + "Slider", panel_).addComponent<Slider>();
    // The range -80 to 0 is what the tests rely on when a stored level has to be limited.
    s.minValue = -80;
    s.maxValue = 0;
    return &s;
  }
  float level(const char* parameter) {
    // 1234 lies far outside the sliders' range, so a level that was never written cannot pass for
    // a real one.
    float db = 1234;
    EXPECT_TRUE(audio_.mixer().getFloat(parameter, db));
    return db;
  }

  // Comes before the world because the store is opened on this folder. Destruction runs in
  // reverse, so the world and its store go before the folder does.
  test::TempContent saveDir_;
  World world_;
  KeyValueStore& store_;
  AudioService& audio_;
  GameObject* panel_ = nullptr;
  SoundSettings* settings_ = nullptr;
};

// Pointers to members let one loop check all three channels, tying each mixer parameter to its
// save key, slider and held field.
struct Channel {
  const char* parameter;
  const char* key;
  Ref<Slider> SoundSettings::*slider;
  float SoundSettings::*held;
};
const Channel kChannels[] = {
    {"Music", "MusicValue", &SoundSettings::MusicSlider, &SoundSettings::musicSliderValue},
    {"SFX", "SFXValue", &SoundSettings::SFXSlider, &SoundSettings::SFXSliderValue},
    {"Master", "MasterValue", &SoundSettings::MasterSlider, &SoundSettings::MasterSliderValue},
};

}  // namespace

TEST_F(Panel, TheFirstShowingOnAFreshInstallSetsSlidersAndMixerToZero) {
  for (const Channel& c : kChannels) {
    // Mixer and slider start at different values, neither of them 0, so the zeros checked later
    // must come from showing the panel.
    audio_.mixer().setFloat(c.parameter, -30);  // whatever the mixer started at
    (settings_->*c.slider)->setValueWithoutNotify(-50);
  }
  panel_->setActive(true);
  for (const Channel& c : kChannels) {
    EXPECT_FLOAT_EQ((settings_->*c.slider)->value, 0) << c.key;
    EXPECT_FLOAT_EQ(level(c.parameter), 0) << c.parameter;
  }
}

TEST_F(Panel, ASliderMoveSetsItsParameterAndIsSavedAtOnce) {
  panel_->setActive(true);
  // The channels get -10, -25 and -40; with distinct values, a slider wired to another channel's
  // parameter or key is noticed.
  float value = -10;
  for (const Channel& c : kChannels) {
    (settings_->*c.slider)->setValue(value);
    EXPECT_FLOAT_EQ(level(c.parameter), value) << c.parameter;
    EXPECT_FLOAT_EQ(settings_->*c.held, value) << c.key;
    // Another reader of the save file sees it already: the write is on disk, not pending.
    KeyValueStore reader(saveDir_.dir());
    // The fallback 99 is outside the range, so a missing key cannot look like a saved level.
    EXPECT_FLOAT_EQ(reader.getFloat(c.key, 99), value) << c.key;
    value -= 15;
  }
}

TEST_F(Panel, ReopeningThePanelShowsAndAppliesTheSavedLevels) {
  panel_->setActive(true);
  settings_->MusicSlider->setValue(-24);
  panel_->setActive(false);
  // The mixer and the slider are both moved away without touching the save, the slider through
  // setValueWithoutNotify so that its handler does not store -70. Only the saved -24 can then
  // bring them back.
  audio_.mixer().setFloat("Music", 0);
  settings_->MusicSlider->setValueWithoutNotify(-70);
  panel_->setActive(true);
  EXPECT_FLOAT_EQ(settings_->MusicSlider->value, -24);
  EXPECT_FLOAT_EQ(level("Music"), -24);
}

TEST_F(Panel, UpdateValuesSavesTheHeldLevels) {
  panel_->setActive(true);
  // Written straight to the fields, past the sliders, so nothing is committed until UpdateValues
  // runs.
  settings_->musicSliderValue = -5;
  settings_->SFXSliderValue = -6;
  settings_->MasterSliderValue = -7;
  const long commits = store_.commitCount();
  settings_->UpdateValues();
  EXPECT_EQ(store_.commitCount(), commits + 1) << "the three levels, one commit";
  EXPECT_FLOAT_EQ(store_.getFloat("MusicValue"), -5);
  EXPECT_FLOAT_EQ(store_.getFloat("SFXValue"), -6);
  EXPECT_FLOAT_EQ(store_.getFloat("MasterValue"), -7);
}

TEST_F(Panel, SavingRightAfterShowingThePanelKeepsTheSavedLevels) {
  float value = -20;
  for (const Channel& c : kChannels) {
    // The save holds -20, -30 and -40 before the panel is first shown.
    store_.setFloat(c.key, value);
    value -= 10;
  }
  panel_->setActive(true);
  // UpdateValues writes the held fields, so showing the panel must fill them as well as the
  // sliders; otherwise stale values would overwrite the save here.
  settings_->UpdateValues();  // e.g. the panel closed without a slider being moved
  value = -20;
  for (const Channel& c : kChannels) {
    EXPECT_FLOAT_EQ(settings_->*c.held, value) << c.key;
    EXPECT_FLOAT_EQ(store_.getFloat(c.key, 99), value) << c.key;
    value -= 10;
  }
}

TEST_F(Panel, ASavedLevelOutsideTheSlidersRangeReachesTheMixerAsTheSliderShowsIt) {
  store_.setFloat("MasterValue", 50);  // a damaged or hand-edited save: +50 dB would be deafening
  store_.setFloat("SFXValue", -200);
  // The slider limits the stored value and the mixer gets the limited one: 50 becomes 0 and -200
  // becomes -80.
  panel_->setActive(true);
  EXPECT_FLOAT_EQ(settings_->MasterSlider->value, 0);
  EXPECT_FLOAT_EQ(level("Master"), 0);
  EXPECT_FLOAT_EQ(level("SFX"), -80);
}

TEST_F(Panel, WorksWithoutAMixerOrSliders) {
  settings_->MasterMixer = nullptr;
  settings_->MusicSlider.reset();
  panel_->setActive(true);
  // Called directly because the music slider is gone; the level must still be saved with nothing
  // to show it on.
  settings_->SetMusicVol(-12);
  EXPECT_FLOAT_EQ(store_.getFloat("MusicValue"), -12);
  EXPECT_FLOAT_EQ(level("Music"), 0) << "no mixer was set, so none is touched";
}

TEST(SoundSettingsContent, TheSceneNamesTheGamesMixerAndTheSliders) {
  test::TempContent content;
  const auto mixer = content.write("audio/mixer.json", R"({"groups": [{"name": "Master", "parameter": "Master"},
    {"name": "Music", "parent": "Master", "parameter": "Music"}, {"name": "SFX", "parent": "Master", "parameter": "SFX"}]})");
  // Both scenes share this text and differ only in the mixer path, so a different load result can
  // come only from that path.
  auto scene = [&](const std::string& mixerPath) {
    return R"({"name": "s", "objects": [{"name": "Panel", "components": [{"type": "SoundSettings", "MasterMixer": ")" + mixerPath +
           R"(", "MusicSlider": "Panel/Music", "SFXSlider": "Panel/SFX", "MasterSlider": "Panel/Master"}],
      "children": [{"name": "Music", "components": [{"type": "Slider", "minValue": -80, "maxValue": 0}]},
                   {"name": "SFX", "components": [{"type": "Slider", "minValue": -80, "maxValue": 0}]},
                   {"name": "Master", "components": [{"type": "Slider", "minValue": -80, "maxValue": 0}]}]}]})";
  };
  content.write("scenes/build.json", R"({"scenes": ["good", "bad"]})");
  content.write("scenes/good.scene.json", scene("audio/mixer.json"));
  content.write("scenes/bad.scene.json", scene("audio/other.json"));
  WorldConfig config;
  config.contentDir = content.dir();
  World world(config);
  // The second scene has a content error on purpose; the handler ignores the message and the test
  // goes by what loadScene returns.
  world.onContentError = [](const std::string&) {};
  world.addService<KeyValueStore>();
  // Created with its mixer file before any scene loads, because the scene's MasterMixer path is
  // matched against the mixer this service holds.
  auto& audio = world.addService<AudioService>(false, mixer);
  registerWidgets(world.registry());
  registerMenuScripts(world.registry());
  // Indexes follow the order in build.json: 0 is the good scene, 1 the bad one.
  ASSERT_TRUE(world.scenes().loadScene(0));
  GameObject* panel = world.find("Panel");
  ASSERT_NE(panel, nullptr);
  auto* settings = panel->getComponent<SoundSettings>();
  ASSERT_NE(settings, nullptr);
  EXPECT_EQ(settings->MasterMixer, &audio.mixer());
  settings->SFXSlider->setValue(-33);
  float db = 0;
  ASSERT_TRUE(audio.mixer().getFloat("SFX", db));
  EXPECT_FLOAT_EQ(db, -33) << "the slider is connected to its setter";
  EXPECT_FALSE(world.scenes().loadScene(1)) << "there is no other mixer";
}
