// Procedural rigs from content: bones as child objects with their meshes, posed by the
// animators above them, and every creature prefab of the game's content builds.

#include <filesystem>

#include <glm/gtc/quaternion.hpp>

#include <gtest/gtest.h>

#include "game/GameScripts.h"
#include "menu/PlayerSelManager.h"
#include "platform/animation/Animator.h"
#include "platform/animation/CreatureRig.h"
#include "platform/animation/ProceduralClips.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/core/World.h"
#include "platform/engine/Engine.h"
#include "platform/render/MeshRenderer.h"

using namespace platform;

namespace {

// Points the world at the game's own content, so that prefabs can be looked up by name.
WorldConfig contentConfig() {
  WorldConfig config;
  config.contentDir = EMBERWING_CONTENT_DIR;
  return config;
}

// The component types are registered in SetUp, before any test body spawns a prefab made of them.
struct RigFixture : ::testing::Test {
  World world{contentConfig()};
  void SetUp() override {
    // The game's prefabs carry every kind of component: sound, bodies, agents, health, hit volumes.
    registerEngineComponents(world.registry());
    game::registerGameScripts(world.registry());
  }
  // The name is the path below the prefabs folder without its extension, such as
  // "creatures/emberback". Each call adds a new instance to the world.
  GameObject& spawn(const std::string& prefab) { return world.instantiate(*world.scenes().prefab(prefab)); }
};

TEST_F(RigFixture, APlayerCreatureBuildsItsBonesWithMeshesAndAdoptsItsWings) {
  GameObject& creature = spawn("creatures/emberback");
  auto* rig = creature.getComponent<CreatureRig>();
  ASSERT_NE(rig, nullptr);
  GameObject* pelvis = creature.findChild("Pelvis");
  ASSERT_NE(pelvis, nullptr);
  EXPECT_EQ(rig->bone("Pelvis"), pelvis);
  EXPECT_GT(pelvis->transform().position().y, 0.5f);  // hips above the ground the creature stands on
  // Each path walks down the child objects one name at a time, so a bone attached to the wrong
  // parent fails even if it exists elsewhere. The five cover jaw, leg, tail, arm and wing tip.
  for (const char* path : {"Pelvis/Spine/Chest/Neck/Head/Jaw", "Pelvis/ThighL/ShinL", "Pelvis/Tail1/Tail2/Tail3",
                           "Pelvis/Spine/Chest/ArmR/ForearmR", "Pelvis/Spine/Chest/Wings/WingL/WingTipL"}) {
    GameObject* bone = creature.findChild(path);
    ASSERT_NE(bone, nullptr) << path;
    auto* renderer = bone->getComponent<MeshRenderer>();
    ASSERT_NE(renderer, nullptr) << path;
    EXPECT_FALSE(renderer->mesh->empty()) << path;
  }
  // The prefab's own "Wings" child, with its animator, became the wings' bone.
  GameObject* wings = creature.findChild("Pelvis/Spine/Chest/Wings");
  ASSERT_NE(wings->getComponent<Animator>(), nullptr);
  // The object was moved, not copied: nothing named "Wings" is left directly below the creature.
  EXPECT_EQ(creature.findChild("Wings"), nullptr);
}

// Two animators sit in one skeleton, one on the creature and one on its wings. Each bone must be
// posed by the closest one above it, so the jaw answers to the first and the wing to the second.
TEST_F(RigFixture, BonesFollowTheNearestAnimator) {
  GameObject& creature = spawn("creatures/emberback");
  auto* body = creature.getComponent<Animator>();
  GameObject* wingL = creature.findChild("Pelvis/Spine/Chest/Wings/WingL");
  GameObject* jaw = creature.findChild("Pelvis/Spine/Chest/Neck/Head/Jaw");
  auto* wings = creature.findChild("Pelvis/Spine/Chest/Wings")->getComponent<Animator>();
  world.runFrames(2, 1.0 / 60);
  // Taken by value after two frames, when the animators have posed the bones, so later frames do
  // not change the references.
  const glm::quat foldedWing = wingL->transform().localRotation;
  const glm::quat closedJaw = jaw->transform().localRotation;

  body->play("FireAttack", 0.5f);  // the jaw opens; the body's machine does not move the wings
  world.runFrames(1, 1.0 / 60);
  // The dot product of two unit quaternions is the cosine of half the angle between them, so below
  // 0.995 means a turn of more than about 11 degrees.
  EXPECT_LT(glm::dot(closedJaw, jaw->transform().localRotation), 0.995f);
  // The absolute value is needed because q and -q are the same rotation. Above 0.9999 allows less
  // than 2 degrees.
  EXPECT_GT(std::abs(glm::dot(foldedWing, wingL->transform().localRotation)), 0.9999f);

  wings->setBool("fly", true);  // the wings' own machine does
  world.runFrames(30, 1.0 / 60);
  EXPECT_LT(std::abs(glm::dot(foldedWing, wingL->transform().localRotation)), 0.99f);
}

TEST(ControllerContentTest, EveryControllerLoadsAndNamesOnlyKnownClips) {
  const std::vector<std::string> known = ProceduralClips::names();
  int loaded = 0;
  for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(EMBERWING_CONTENT_DIR) / "animation")) {
    std::string name = entry.path().filename().string();
    // Cuts at the first dot, so a double extension goes as a whole and leaves the bare name that
    // load() takes.
    name = name.substr(0, name.find('.'));
    const auto controller = AnimatorController::load(EMBERWING_CONTENT_DIR, name);
    for (const AnimatorState& state : controller->states) {
      for (const AnimatorMotion& motion : state.motions) {
        EXPECT_NE(std::find(known.begin(), known.end(), motion.clip), known.end()) << name << ": " << motion.clip;
      }
    }
    ++loaded;
  }
  // Guards against a folder that is nearly empty, where the loops above would pass without
  // checking much.
  EXPECT_GE(loaded, 7);
}

TEST_F(RigFixture, EveryCreaturePrefabBuildsAndPosesWithoutComplaint) {
  log::ScopedCapture captured;
  int built = 0;
  for (const char* folder : {"creatures", "animals"}) {
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(EMBERWING_CONTENT_DIR) / "prefabs" / folder)) {
      std::string name = entry.path().filename().string();
      name = std::string(folder) + "/" + name.substr(0, name.find('.'));
      // The mate and the cub wear the chosen creature's kin: each of the four.
      const bool companion = name == "animals/mate" || name == "animals/cub";
      for (int chosen = 0; chosen < (companion ? 4 : 1); ++chosen) {
        // This is static state, read when a companion is built, so it has to be set before the
        // spawn. It would outlive the test and is put back to 0 after the loops.
        PlayerSelManager::selectedPlayer = chosen;
        GameObject& creature = spawn(name);
        EXPECT_NE(creature.findChild("Pelvis"), nullptr) << name << " " << chosen;
        EXPECT_NE(creature.getComponent<Animator>(), nullptr) << name;
        ++built;
      }
    }
  }
  PlayerSelManager::selectedPlayer = 0;
  // The mate and the cub are each built once for every one of the 4 choices, which gives the first
  // 8.
  EXPECT_GE(built, 4 + 8 + 8);  // four dinosaurs, their mates and cubs, eight animals
  // Clips are looked at as the animators run, so a few frames are needed before the log can be
  // checked for missing ones.
  world.runFrames(3, 1.0 / 60);
  EXPECT_EQ(captured->count("no procedural clip"), 0u);
}

TEST_F(RigFixture, TheDoorSwingsOpenWhenItsOpenStateIsPlayed) {
  GameObject& door = spawn("props/door");
  GameObject* panel = door.findChild("Frame/Door");
  ASSERT_NE(panel, nullptr);
  world.runFrames(5, 1.0 / 60);
  // The dot product with the identity quaternion is the rotation's w, and a size of 1 means no
  // turn: the door stays shut until told otherwise.
  EXPECT_FLOAT_EQ(std::abs(glm::dot(panel->transform().localRotation, glm::quat(1, 0, 0, 0))), 1.0f);
  door.getComponent<Animator>()->play("Door_open");
  // 90 frames at 60 a second give the door 1.5 s to swing.
  world.runFrames(90, 1.0 / 60);
  EXPECT_TRUE(door.getComponent<Animator>()->isInState("Door_open"));
  EXPECT_NEAR(glm::degrees(glm::angle(panel->transform().localRotation)), 105.0f, 1.0f);
}

// Each description has one fault, and the message must name it. The last case shows that a
// misspelt key is refused and not passed over, so a typing error in content cannot leave a default
// silently in place.
TEST(RigDescTest, BadDescriptionsAreRefusedWithTheirFault) {
  struct Case {
    const char* json;
    const char* fault;
  };
  const Case cases[] = {
      {R"({"kind": "snake"})", "kind must be"},
      {R"({"colors": {"body": "red"}})", "colors.body must be"},
      {R"({"horns": {"style": "spiral"}})", "horns.style"},
      {R"({"body": {"length": 0}})", "must be above 0"},
      {R"({"bodyy": {}})", "unknown key \"bodyy\""},
  };
  for (const Case& c : cases) {
    try {
      (void)RigDesc::fromJson(nlohmann::json::parse(c.json), "x.rig.json");
      ADD_FAILURE() << "accepted: " << c.json;
    } catch (const std::exception& e) {
      EXPECT_NE(std::string(e.what()).find(c.fault), std::string::npos) << e.what();
    }
  }
}

}  // namespace
