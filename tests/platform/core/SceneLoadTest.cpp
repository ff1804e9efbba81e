// Scenes from content files: fields, references, prefabs, background loading, kept objects.

#include <set>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/core/SceneManager.h"
#include "platform/core/World.h"
#include "support/Probe.h"
#include "support/Recorder.h"
#include "support/RunUntil.h"
#include "support/TempContent.h"

using namespace platform;
using test::Probe;
using test::Recorder;
using ::testing::ElementsAre;

namespace {

// Loads scenes from fixture content and from files written on the spot, then checks what the live
// world holds. The Loaded fixture registers the component types and loads build scene 0 at once,
// so its tests begin with a live scene and a journal that already holds the callbacks of that
// load. The later tests start a load with loadSceneAsync, run frames and read the load's progress
// between them, up to the point where it replaces the running scene. The large scene they need is
// generated as JSON, with a build budget small enough to make single steps visible.
WorldConfig fixtureConfig() {
  WorldConfig config;
  config.contentDir = EMBERWING_TEST_FIXTURES "/content";
  return config;
}

// The journal is declared before the world, so it is constructed first and destroyed last:
// callbacks that run while the world is set up or torn down still have it to write to.
struct Loaded : ::testing::Test {
  test::JournalScope journal;
  World world{fixtureConfig()};
  void SetUp() override {
    // The scene file names its components by type, so the registry has to know both types before
    // loadScene builds the objects.
    Probe::Register(world.registry());
    Recorder::Register(world.registry());
    ASSERT_TRUE(world.scenes().loadScene(0));
  }
  // The path must name an object that carries a Probe. The check is an EXPECT because gtest's
  // ASSERT macros return void and cannot be used in a function that returns a reference; it prints
  // the path that was not found.
  Probe& probeAt(const std::string& path) {
    GameObject* o = world.activeScene().find(path);
    EXPECT_NE(o, nullptr) << path;
    return *o->getComponent<Probe>();
  }
};

TEST_F(Loaded, FieldsOfEveryKindAreSet) {
  Probe& p = probeAt("Canvas/Button");
  EXPECT_EQ(p.count, 3);
  EXPECT_FLOAT_EQ(p.speed, 2.5f);
  EXPECT_TRUE(p.flag);
  EXPECT_EQ(p.text, "Play");
  EXPECT_EQ(p.offset, glm::vec3(1, 2, 3));
  EXPECT_EQ(p.mood, test::Mood::Scared);
  // ASSERT, not EXPECT, because the lines below index the list.
  ASSERT_EQ(p.entries.size(), 1u);
  EXPECT_EQ(p.entries[0].name, "ButtonClick");
  EXPECT_FLOAT_EQ(p.entries[0].volume, 0.5f);
  ASSERT_TRUE(p.spawn);
  EXPECT_EQ(p.spawn->name, "animals/wolf");
}

TEST_F(Loaded, ReferencesResolveByIdAndByPath) {
  Probe& p = probeAt("Canvas/Button");
  EXPECT_EQ(p.target.get(), world.activeScene().find("Keeper"));
  EXPECT_EQ(p.peer.get(), &probeAt("Canvas/Other"));
  // The third entry is an empty reference that still takes up its place, so the list keeps the
  // length and the indices it has in the content.
  ASSERT_EQ(p.targets.size(), 3u);
  EXPECT_EQ(p.targets[1].get(), world.activeScene().find("Canvas/Other"));
  EXPECT_FALSE(p.targets[2]);
}

TEST_F(Loaded, BoundCallsInvokeTheOperationsInOrder) {
  probeAt("Canvas/Button").onPress.invoke();
  // The button's event is invoked but the calls are logged by the other object's probe.
  // ElementsAre compares count and order, so a call that is missing, doubled or swapped fails.
  EXPECT_THAT(probeAt("Canvas/Other").calls, ElementsAre("Ping", "Add 7", "Say hello", "Aim Keeper"));
}

TEST_F(Loaded, PrefabInstancesTakeOverridesAndKeepTheirOwnReferences) {
  GameObject* big = world.activeScene().find("BigWolf");
  ASSERT_NE(big, nullptr);
  EXPECT_EQ(big->tag(), "Enemy");
  EXPECT_EQ(big->transform().position(), glm::vec3(10, 0, 5));
  Probe& root = *big->getComponent<Probe>();
  EXPECT_EQ(root.count, 9) << "instance field overrides the prefab's";
  EXPECT_EQ(root.target.get(), big->findChild("Body")) << "prefab paths are relative to its root";
  Probe& body = probeAt("BigWolf/Body");
  EXPECT_EQ(body.text, "overridden");
  EXPECT_EQ(body.target.get(), big->findChild("Body")) << "ids are scoped to the instance";

  GameObject* plain = world.activeScene().find("Wolf");
  ASSERT_NE(plain, nullptr);
  // BigWolf reads 9 and this one reads 1, so an override stays with its instance and does not
  // write through to the prefab they share.
  EXPECT_EQ(plain->getComponent<Probe>()->count, 1);
  EXPECT_EQ(probeAt("Wolf/Body").target.get(), plain->findChild("Body")) << "each instance its own ids";
}

TEST_F(Loaded, InactiveObjectsAreNotCreatedUntilSwitchedOn) {
  // The journal still holds what SetUp's load recorded. The exact match shows that nothing was
  // logged for Level, which is inactive.
  EXPECT_THAT(*journal, ElementsAre("Keeper.awake", "Keeper.onEnable"));
  world.activeScene().find("Level")->setActive(true);
  EXPECT_EQ(journal->back(), "Level.onEnable");
}

TEST_F(Loaded, InstantiateBuildsAPrefabAndSwitchesItOn) {
  Probe& p = probeAt("Canvas/Button");
  // glm::quat takes w first, so (1, 0, 0, 0) is the identity rotation.
  GameObject& wolf = world.instantiate(*p.spawn, {1, 2, 3}, glm::quat(1, 0, 0, 0));
  EXPECT_TRUE(wolf.activeInHierarchy());
  EXPECT_EQ(wolf.transform().position(), glm::vec3(1, 2, 3));
  Probe* probe = wolf.getComponent<Probe>();
  ASSERT_NE(probe, nullptr);
  EXPECT_EQ(probe->target.get(), wolf.findChild("Body"));
}

struct Counter {
  static inline int value = 0;  // a class-wide field: survives scene loads
};

TEST_F(Loaded, ABackgroundLoadReportsProgressThenReplacesTheSceneKeepingKeptObjects) {
  GameObject* keeper = world.activeScene().find("Keeper");
  world.dontDestroyOnLoad(*keeper);
  // Handles are taken before the load because they can be asked afterwards whether their object
  // still exists, which a raw pointer cannot tell.
  Ref<GameObject> keeperHandle(*keeper);
  Ref<GameObject> buttonHandle(*world.activeScene().find("Canvas/Button"));
  Counter::value = 41;
  // Runs a frame before the journal is cleared, so a start callback still due from the first scene
  // is logged now and does not turn up among the second scene's entries.
  world.runFrame(1.0 / 60);
  journal->clear();

  auto load = world.scenes().loadSceneAsync(1);
  std::vector<float> seen;
  test::runUntil(world, [&] {
    seen.push_back(load->progress());
    return load->isDone();
  });
  ASSERT_TRUE(load->isDone());
  EXPECT_FLOAT_EQ(load->progress(), 1.0f);
  EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end())) << "progress only grows";
  seen.pop_back();  // the last look saw the load done, at 1
  // Up to activation the bar stops at 0.9, so the step to 1 comes with the scene going live.
  EXPECT_LE(seen.back(), 0.9f);

  EXPECT_EQ(world.activeScene().name(), "second");
  EXPECT_TRUE(keeperHandle) << "kept across the load";
  EXPECT_FALSE(buttonHandle) << "the old scene's objects are gone";
  EXPECT_EQ(Counter::value, 41);
  // The exact list shows two things: the kept Keeper is not woken again, and start has not run yet
  // but follows in the next frame.
  EXPECT_THAT(*journal, ElementsAre("Second.awake", "Second.onEnable"));
  world.runFrame(1.0 / 60);
  EXPECT_EQ(journal->back(), "Second.start");
}

// A scene of 4 groups of 10 objects with a probe each, as build scene 0.
void writeBigScene(test::TempContent& content) {
  // Builds the JSON by hand. The raw strings are cut in the middle of a name, so that the number
  // completes it: G and 0 give "G0". A comma goes before each item except the first, when the
  // index is 0.
  std::string objects;
  for (int g = 0; g < 4; ++g) {
    objects += std::string(g ? "," : "") + R"({"name":"G)" + std::to_string(g) + R"(","children":[)";
    for (int i = 0; i < 10; ++i) {
      // The probe's count is the object's own index, which a test can look up later. All the
      // targets name G0/I0, so objects built late refer back to the first one.
      objects += std::string(i ? "," : "") + R"({"name":"I)" + std::to_string(i) + R"(","components":[{"type":"Probe","count":)" +
                 std::to_string(i) + R"(,"target":"G0/I0"}]})";
    }
    objects += "]}";
  }
  content.write("scenes/build.json", R"({"scenes":["big"]})");
  content.write("scenes/big.scene.json", R"({"name":"big","objects":[)" + objects + "]}");
}

TEST(SceneLoad, ProgressMovesThroughTheBuildOfALargeScene) {
  test::TempContent content;
  writeBigScene(content);
  WorldConfig config;
  config.contentDir = content.dir();
  World world(config);
  Probe::Register(world.registry());
  world.scenes().setBuildBudget(std::chrono::nanoseconds(1));  // one object a frame
  auto load = world.scenes().loadSceneAsync(0);
  // Set before any frame runs, so the load cannot go live before the test has seen it held.
  load->allowSceneActivation = false;
  std::vector<float> seen;
  test::runUntil(world, [&] {
    seen.push_back(load->progress());
    return load->progress() >= 0.9f;
  });
  ASSERT_FLOAT_EQ(load->progress(), 0.9f);
  EXPECT_FALSE(load->isDone()) << "held at 0.9 until activation is allowed";
  // The set drops repeated readings. The scene has 44 objects (4 groups and 40 children), so at
  // one a frame at least 40 different values are expected.
  const auto distinct = std::set<float>(seen.begin(), seen.end()).size();
  EXPECT_GE(distinct, 40u) << "the bar moves between 0 and 0.9";
  load->allowSceneActivation = true;
  world.runFrame(1.0 / 60);
  EXPECT_TRUE(load->isDone());
  // The last object written to the file is there with its own field value, so the build reached
  // the end.
  EXPECT_EQ(world.activeScene().find("G3/I9")->getComponent<Probe>()->count, 9);
}

// Frames that are slow anyway (a software renderer drawing the loading screen) give the build a
// share of themselves: the same scene that takes one object a frame at 60 frames a second is
// built in a frame or two, so a load does not stretch over many slow frames.
TEST(SceneLoad, AfterSlowFramesTheBuildTakesAShareOfTheFrame) {
  test::TempContent content;
  writeBigScene(content);
  WorldConfig config;
  config.contentDir = content.dir();
  World world(config);
  Probe::Register(world.registry());
  world.scenes().setBuildBudget(std::chrono::nanoseconds(1));
  // Frames wait for the loading thread here, so the number counted below does not depend on how
  // fast that thread happens to run.
  world.scenes().setWaitForLoadingThread(true);
  auto load = world.scenes().loadSceneAsync(0);
  load->allowSceneActivation = false;
  int frames = 0;
  // The limit of 100 turns a load that stalls into a failed check rather than an endless loop.
  while (load->progress() < 0.9f && frames < 100) {
    world.runFrame(0.1);  // real seconds: a slow frame
    ++frames;
  }
  // At one object a frame the 44 objects would need over 40 frames, so finishing within 2 shows
  // that the budget of 1 ns was not what limited the build.
  EXPECT_LE(frames, 2);
  EXPECT_FLOAT_EQ(load->progress(), 0.9f);
}

}  // namespace
