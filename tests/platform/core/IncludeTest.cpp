// Included object files (one file per career level): added as children in the list's order,
// each scoped as a prefab instance is; "Parent/*" names their list; a bad included file refuses
// the scene with one line naming that file.

#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/core/World.h"
#include "support/Probe.h"
#include "support/RunUntil.h"
#include "support/TempContent.h"

using namespace platform;

namespace {

// Writes a small content folder for each test, loads its main scene through the scene manager, and
// inspects either the resulting objects or the refusal. SetUp writes only files; the world exists
// once make() has run, so a test can replace a file first and load afterwards. The Probe
// components in the files hold references by path and by id, which shows the scope each name was
// resolved in. The table tests spoil one file at a time and leave the others good.
struct Included : ::testing::Test {
  void SetUp() override {
    content.write("scenes/build.json", R"({"scenes":["main"]})");
    content.write("scenes/main.scene.json", R"({"name":"main","objects":[
      {"name":"Hud","children":[{"name":"Tick"}]},
      {"name":"Levels","include":"levels/list.json"},
      {"name":"Manager","components":[{"type":"Probe","targets":"Levels/*"}]}]})");
    // B is listed before A, so sorting the files by name would fail the order checks.
    content.write("levels/list.json", R"({"files":["levels/b.json","levels/a.json"]})");
    // Each file names its own children by its own paths and ids, and the scene's objects too.
    content.write("levels/a.json", R"({"name":"A","active":false,"components":[{"type":"Probe","target":"Spawn","peer":"#me","count":1}],
      "children":[{"name":"Spawn","id":"me","components":[{"type":"Probe"}]}]})");
    // Spawn and the id "me" appear in both level files, so a lookup across files could pick the
    // wrong one. Hud/Tick exists only in the scene.
    content.write("levels/b.json", R"({"name":"B","components":[{"type":"Probe","target":"Hud/Tick","peer":"#me"}],
      "children":[{"name":"Spawn","id":"me","components":[{"type":"Probe"}]}]})");
  }
  // Probe has to be registered before the load, since the scene files name it as a component type.
  // Calling this again would destroy the previous world and leave references to it dangling.
  World& make() {
    WorldConfig config;
    config.contentDir = content.dir();
    world = std::make_unique<World>(config);
    test::Probe::Register(world->registry());
    return *world;
  }
  // Declared before the world, so it is destroyed after it.
  test::TempContent content;
  std::unique_ptr<World> world;
};

TEST_F(Included, FilesBecomeChildrenInOrderEachWithItsOwnScope) {
  World& w = make();
  ASSERT_TRUE(w.scenes().loadScene(0));
  GameObject* levels = w.find("Levels");
  ASSERT_NE(levels, nullptr);
  // Must hold before the children are taken by index below.
  ASSERT_EQ(levels->childCount(), 2u);
  EXPECT_EQ(levels->child(0)->name(), "B");
  EXPECT_EQ(levels->child(1)->name(), "A");
  EXPECT_FALSE(levels->child(1)->activeSelf());

  // A is inactive, yet its component is found and its references are already resolved.
  auto* a = levels->child(1)->getComponent<test::Probe>();
  auto* b = levels->child(0)->getComponent<test::Probe>();
  EXPECT_EQ(a->target.get(), levels->child(1)->findChild("Spawn"));
  EXPECT_EQ(a->peer.get(), levels->child(1)->findChild("Spawn")->getComponent<test::Probe>()) << "ids are per file";
  EXPECT_EQ(b->peer.get(), levels->child(0)->findChild("Spawn")->getComponent<test::Probe>());
  EXPECT_EQ(b->target.get(), w.find("Hud/Tick")) << "the scene's objects are reached from the file";

  auto* manager = w.find("Manager")->getComponent<test::Probe>();
  ASSERT_EQ(manager->targets.size(), 2u);
  EXPECT_EQ(manager->targets[0].get(), levels->child(0));
  // The wildcard takes in the inactive A as well.
  EXPECT_EQ(manager->targets[1].get(), levels->child(1));
}

// One way to spoil the content: a single file gets bad text while the rest keep what SetUp wrote.
struct BadInclude {
  const char* name;
  const char* file;      // the file written with bad text ("levels/a.json", "levels/list.json")
  const char* text;
  const char* mention;   // what the line says besides the file's name
};

// GoogleTest finds this by argument type and prints the case's name instead of its raw bytes.
void PrintTo(const BadInclude& c, std::ostream* os) { *os << c.name; }

// Uses WithParamInterface because Included already derives from Test; TestWithParam would bring in
// a second Test base.
class BadIncluded : public Included, public ::testing::WithParamInterface<BadInclude> {};

TEST_P(BadIncluded, IsRefusedWithOneLineNamingTheFile) {
  // SetUp has already written the good version, so this replaces it, and it must come before the
  // load.
  const auto file = content.write(GetParam().file, GetParam().text);
  World& w = make();
  // Opened after the world is built, so the count covers only the load.
  log::ScopedCapture captured;
  EXPECT_FALSE(w.scenes().loadScene(0));
  ASSERT_EQ(captured->lines().size(), 1u);
  const std::string line = captured->lines().front();
  EXPECT_NE(line.find(file.string()), std::string::npos) << line;
  EXPECT_NE(line.find(GetParam().mention), std::string::npos) << line;
  EXPECT_EQ(w.find("Levels"), nullptr) << "nothing of the scene went live";
}

// The last field is matched word for word, so rewording a message means changing its row. For the
// missing file, the line must name both the list that asks for it and gone.json. The spoiled
// a.json comes second in the list, so a good b.json ahead of it does not save the scene.
INSTANTIATE_TEST_SUITE_P(
    Table, BadIncluded,
    ::testing::Values(
        BadInclude{"a level with an unknown field", "levels/a.json",
                   R"({"name":"A","components":[{"type":"Probe","cuont":1}]})", "unknown field \"cuont\""},
        BadInclude{"a level with a dangling reference", "levels/a.json",
                   R"({"name":"A","components":[{"type":"Probe","target":"Nowhere"}]})", "\"Nowhere\""},
        BadInclude{"a malformed level", "levels/a.json", R"({"name":"A",)", "malformed JSON"},
        BadInclude{"a list naming a missing file", "levels/list.json", R"({"files":["levels/gone.json"]})",
                   "gone.json does not exist"},
        BadInclude{"a list leaving the content folder", "levels/list.json", R"({"files":["../secret.json"]})",
                   "not a file in the content folder"},
        BadInclude{"a list of the wrong shape", "levels/list.json", R"(["levels/a.json"])", "expected {\"files\""}));

}  // namespace
