// Bad scene files are refused whole, with one message naming the file, the object and the name.

#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/core/World.h"
#include "support/Probe.h"
#include "support/Recorder.h"
#include "support/RunUntil.h"
#include "support/TempContent.h"

using namespace platform;

namespace {

// Feeds broken scenes to the scene loader and checks that each is refused with a single log line
// while the running scene stays as it was. Each BadCase supplies the text of the second scene in
// the build list and the fragments its message must contain; the parameterised test writes the
// files, loads the good scene, then loads the bad one asynchronously. Two further tests cover a
// fault inside a prefab file and the registry's refusal of a second registration.
struct BadCase {
  const char* name;
  std::string scene;                   // the text of scenes/bad.scene.json
  std::vector<std::string> mentions;   // what the one message must name
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of BadCase.
// Failures then show the short name instead of a dump of the struct.
void PrintTo(const BadCase& c, std::ostream* os) { *os << c.name; }

class BadScene : public ::testing::TestWithParam<BadCase> {};

// Takes the objects as JSON text, separated by commas and without the outer brackets, and escapes
// nothing. With the name "good" and objects X it gives {"name":"good","objects":[X]}.
std::string wrap(const std::string& objects, const std::string& name = "bad") {
  return R"({"name":")" + name + R"(","objects":[)" + objects + "]}";
}

// Objects each the only child of the one before.
std::string nested(int depth) {
  // Opens all the levels, then closes them. A depth of 2 gives
  // {"name":"n","children":[{"name":"n","children":[]}]}. Loops rather than recursion keep a depth
  // of 5000 off the test's own stack.
  std::string text;
  for (int i = 0; i < depth; ++i) text += R"({"name":"n","children":[)";
  for (int i = 0; i < depth; ++i) text += "]}";
  return text;
}

TEST_P(BadScene, IsRefusedWithOneMessageAndTheCurrentSceneStays) {
  test::TempContent content;
  // The order here sets the indices used below: good is 0 and bad is 1.
  content.write("scenes/build.json", R"({"scenes":["good","bad"]})");
  content.write("scenes/good.scene.json", wrap(R"({"name":"Stay","components":[{"type":"Recorder"}]})", "good"));
  const auto badFile = content.write("scenes/bad.scene.json", GetParam().scene);
  // Written for all cases but needed by the prefab override one, whose fault must lie in the
  // override and not in a prefab that cannot be found.
  content.write("prefabs/thing.prefab.json", R"({"name":"Thing","components":[{"type":"Probe"}]})");

  test::JournalScope journal;
  WorldConfig config;
  config.contentDir = content.dir();
  World world(config);
  // Scenes name components by their registered type name, so both types must be registered before
  // the first load.
  test::Probe::Register(world.registry());
  test::Recorder::Register(world.registry());
  ASSERT_TRUE(world.scenes().loadScene(0));
  // Lets the good scene run a frame, so that its start-up callbacks are in the journal before it
  // is cleared and cannot be taken for callbacks of the bad scene.
  world.runFrame(1.0 / 60);
  journal->clear();

  // Capturing starts after the good scene has loaded, so the count of lines covers the bad load
  // alone.
  log::ScopedCapture captured;
  auto load = world.scenes().loadSceneAsync(1);
  // Waits for either outcome, so a bad scene that is wrongly accepted also ends the wait and fails
  // at the checks below.
  test::runUntil(world, [&] { return load->failed() || load->isDone(); });

  EXPECT_TRUE(load->failed());
  EXPECT_FALSE(load->isDone());
  EXPECT_TRUE(world.quitRequested());
  EXPECT_EQ(world.exitCode(), 2);
  // Must be an ASSERT, since front() on an empty list is undefined.
  ASSERT_EQ(captured->lines().size(), 1u) << "exactly one line";
  const std::string line = captured->lines().front();
  EXPECT_EQ(line.find('\n'), std::string::npos);
  EXPECT_NE(line.find(badFile.string()), std::string::npos) << line;
  for (const std::string& m : GetParam().mentions) EXPECT_NE(line.find(m), std::string::npos) << line;
  EXPECT_EQ(line.find("json.exception"), std::string::npos) << "no library tag: " << line;
  // Matters most for the 5000-character prefab name and the deeply nested objects, which would
  // otherwise put their whole name or path into the message.
  EXPECT_LT(line.size(), 600u) << "no endless names or paths: " << line;
  EXPECT_EQ(world.activeScene().name(), "good") << "never half loaded";
  // Recorder also journals onDestroy, so an empty journal shows as well that the good scene's Stay
  // object was not torn down.
  EXPECT_TRUE(journal->empty()) << "no callback of the bad scene ran";
}

// The numbers sit just past different limits. 1e999 is beyond a double, so it is reported as
// malformed JSON; 1e39 fits a double but not a float, whose largest value is about 3.4e38;
// 4294967312 is 2^32 + 16 and would wrap to 16 in 32 bits. The nesting cases try 5000 levels and
// one level more than kMaxObjectDepth. Tests are named by index, as case0 and so on, because the
// case names contain spaces, which GoogleTest does not allow in test names.
INSTANTIATE_TEST_SUITE_P(
    Table, BadScene,
    ::testing::Values(
        BadCase{"malformed JSON", R"({"name":"bad","objects":[{"name":"A",}]})", {"malformed JSON", "line 1"}},
        BadCase{"unknown component", wrap(R"({"name":"A","children":[{"name":"B","components":[{"type":"Nope"}]}]})"),
                {"\"A/B\"", "unknown component \"Nope\""}},
        BadCase{"unknown field", wrap(R"({"name":"A","components":[{"type":"Probe","cuont":1}]})"),
                {"\"A\"", "\"Probe\"", "unknown field \"cuont\""}},
        BadCase{"wrong value type", wrap(R"({"name":"A","components":[{"type":"Probe","count":"three"}]})"),
                {"\"A\"", "field \"count\"", "whole number"}},
        BadCase{"dangling reference", wrap(R"({"name":"A","components":[{"type":"Probe","target":"Canvas/Gone"}]})"),
                {"\"A\"", "field \"target\"", "\"Canvas/Gone\"", "resolves to nothing"}},
        BadCase{"reference to an object without the component",
                wrap(R"({"name":"A","components":[{"type":"Probe","peer":"B"}]},{"name":"B"})"),
                {"\"A\"", "field \"peer\"", "has no Probe component"}},
        BadCase{"unknown operation",
                wrap(R"({"name":"A","components":[{"type":"Probe","onPress":[{"object":"A","component":"Probe","op":"Jump"}]}]})"),
                {"\"A\"", "field \"onPress\"", "no operation \"Jump\""}},
        BadCase{"operation argument of the wrong type",
                wrap(R"({"name":"A","components":[{"type":"Probe","onPress":[{"object":"A","op":"Add","arg":"x"}]}]})"),
                {"\"A\"", "\"onPress\"", "\"Add\""}},
        BadCase{"unknown object key", wrap(R"({"name":"A","colour":"red"})"), {"\"A\"", "unknown key \"colour\""}},
        BadCase{"unknown field in a prefab override",
                wrap(R"({"prefab":"thing","name":"T","components":[{"type":"Probe","nope":1}]})"),
                {"\"T\"", "unknown field \"nope\""}},
        BadCase{"missing prefab", wrap(R"({"prefab":"ghost","name":"G"})"), {"\"G\"", "prefab \"ghost\""}},
        BadCase{"duplicate id", wrap(R"({"name":"A","id":"x"},{"name":"B","id":"x"})"), {"\"B\"", "id \"x\""}},
        BadCase{"a number too large for a double", wrap(R"({"name":"A","components":[{"type":"Probe","speed":1e999}]})"),
                {"malformed JSON", "1e999"}},
        BadCase{"a whole number that would wrap", wrap(R"({"name":"A","components":[{"type":"Probe","count":4294967312}]})"),
                {"\"A\"", "field \"count\"", "out of range"}},
        BadCase{"a number too large for a float", wrap(R"({"name":"A","components":[{"type":"Probe","speed":1e39}]})"),
                {"\"A\"", "field \"speed\"", "too large"}},
        BadCase{"objects nested thousands deep", wrap(nested(5000)), {"nest deeper than"}},
        BadCase{"objects nested deeper than the object limit", wrap(nested(platform::kMaxObjectDepth + 1)),
                {"nest deeper than"}},
        BadCase{"a prefab name too long for a file name", wrap(R"({"prefab":")" + std::string(5000, 'p') + R"(","name":"G"})"),
                {"\"G\"", "5000 characters long"}}),
    [](const ::testing::TestParamInfo<BadCase>& p) { return "case" + std::to_string(p.index); });

// The scene itself is sound here, so the message must lead to the prefab file while giving the
// object's path as it is in the scene: the instance is named X, hence "X/Inner" and not
// "Broken/Inner".
TEST(BadScene, AMessageNamesThePrefabFileForAFaultInsideIt) {
  test::TempContent content;
  content.write("scenes/build.json", R"({"scenes":["s"]})");
  content.write("scenes/s.scene.json", wrap(R"({"prefab":"broken","name":"X"})"));
  const auto prefab = content.write("prefabs/broken.prefab.json",
                                    R"({"name":"Broken","children":[{"name":"Inner","components":[{"type":"Probe","speed":true}]}]})");
  WorldConfig config;
  config.contentDir = content.dir();
  World world(config);
  test::Probe::Register(world.registry());
  log::ScopedCapture captured;
  // The synchronous load reports the refusal through its return value, with no frames run.
  EXPECT_FALSE(world.scenes().loadScene(0));
  ASSERT_EQ(captured->lines().size(), 1u);
  const std::string line = captured->lines().front();
  EXPECT_NE(line.find(prefab.string()), std::string::npos) << line;
  EXPECT_NE(line.find("\"X/Inner\""), std::string::npos) << line;
  EXPECT_NE(line.find("field \"speed\""), std::string::npos) << line;
}

}  // namespace

namespace {

// One content name is one type: registering a name, or a type, a second time is refused at
// start-up in every build, so content never silently means the later registration.
TEST(TypeRegistration, ANameOrATypeRegisteredTwiceIsRefused) {
  // The first add succeeds. The second reuses its name for another type and the third its type
  // under another name, and both must throw. The last check shows that the refused calls left the
  // first registration in place.
  World world;
  world.registry().add<test::Probe>("Probe");
  EXPECT_THROW(world.registry().add<test::Recorder>("Probe"), std::logic_error);
  EXPECT_THROW(world.registry().add<test::Probe>("ProbeAgain"), std::logic_error);
  EXPECT_NE(world.registry().find("Probe"), nullptr);
}

}  // namespace
