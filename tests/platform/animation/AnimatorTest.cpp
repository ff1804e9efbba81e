// The animation state machine: transitions on parameters, triggers, exit times, play by name,
// freezing while disabled, and reporting unknown names.

#include <memory>

#include <gtest/gtest.h>

#include "platform/animation/Animator.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"

using namespace platform;

namespace {

// A small machine in the shape of the animals' one: bools Walk and Run, triggers Attack and
// Death, a gait blend on a float, and a one-shot attack that returns by exit time.
const char* kController = R"({
  "parameters": [
    { "name": "Walk", "type": "bool" }, { "name": "Run", "type": "bool" },
    { "name": "Attack", "type": "trigger" }, { "name": "Death", "type": "trigger" },
    { "name": "speed", "type": "float", "default": 0 }
  ],
  "defaultState": "Idle",
  "states": [
    { "name": "Idle", "clip": "idle", "length": 2 },
    { "name": "Walk", "clip": "walk", "length": 1 },
    { "name": "Run", "blend": { "x": "speed", "motions": [
        { "clip": "walk", "at": 0, "length": 1 }, { "clip": "run", "at": 1, "length": 0.5 } ] } },
    { "name": "Attack", "clip": "attack", "length": 1, "loop": false },
    { "name": "Death", "clip": "death", "length": 1, "loop": false, "anyStateExits": false }
  ],
  "transitions": [
    { "from": "Any", "to": "Death", "conditions": [ { "param": "Death" } ], "duration": 0 },
    { "from": "Any", "to": "Attack", "conditions": [ { "param": "Attack" } ], "duration": 0 },
    { "from": "Idle", "to": "Walk", "conditions": [ { "param": "Walk" }, { "param": "Run", "is": false } ], "duration": 0 },
    { "from": "Walk", "to": "Run", "conditions": [ { "param": "Run" } ], "duration": 0.5 },
    { "from": "Walk", "to": "Idle", "conditions": [ { "param": "Walk", "is": false } ], "duration": 0 },
    { "from": "Run", "to": "Walk", "conditions": [ { "param": "speed", "below": 0.1 } ], "duration": 0 },
    { "from": "Attack", "to": "Idle", "exitTime": 0.9, "duration": 0 }
  ]
})";

// Gives each test a fresh world with one animator on the small machine above. The pointer does not
// own the component, which belongs to the object in the world. A test that does not call play()
// starts in the default state, Idle.
struct AnimatorFixture : ::testing::Test {
  World world;
  Animator* animator = nullptr;
  void SetUp() override {
    GameObject& goat = world.createObject("Goat");
    animator = &goat.addComponent<Animator>();
    animator->controller = std::make_shared<AnimatorController>(
        AnimatorController::fromJson(nlohmann::json::parse(kController), "test controller"));
  }
};

// Both bools are set again for every case, so no case depends on the values left by the one
// before. Idle with Walk and Run both true stays put, because the way to Walk also asks for Run to
// be false.
TEST_F(AnimatorFixture, TransitionsFollowTheirConditions) {
  struct Case {
    const char* start;
    bool walk, run;
    const char* expected;
  };
  const Case cases[] = {
      {"Idle", false, false, "Idle"},  {"Idle", true, false, "Walk"}, {"Idle", true, true, "Idle"},
      {"Walk", false, false, "Idle"},  {"Walk", true, false, "Walk"}, {"Walk", true, true, "Run"},
  };
  for (const Case& c : cases) {
    animator->play(c.start);
    animator->setBool("Walk", c.walk);
    animator->setBool("Run", c.run);
    // Short enough that the 0.5 s fade from Walk to Run is still under way, so that case is read
    // from the next state. The other transitions here last 0 s and are complete after this step.
    animator->advance(0.01f);
    // A cross-fade counts as being on the way to its target.
    const std::string_view now = animator->isInTransition() ? animator->nextStateName() : animator->currentStateName();
    EXPECT_EQ(now, c.expected) << "from " << c.start << " walk=" << c.walk << " run=" << c.run;
  }
}

// A trigger stays set until a transition uses it. Death has "anyStateExits" false, which shuts out
// even the transitions from Any, so Attack remains pending there and can be read through getBool.
TEST_F(AnimatorFixture, ATriggerWaitsForATransitionAndIsUsedOnce) {
  animator->play("Death");  // no transition leaves Death, so the trigger waits
  animator->setTrigger("Attack");
  animator->advance(0.1f);
  EXPECT_TRUE(animator->isInState("Death"));
  EXPECT_TRUE(animator->getBool("Attack"));

  // Playing another state does not clear the pending trigger: the next step takes the transition
  // from Any to Attack and uses it up.
  animator->play("Idle");
  animator->advance(0.1f);
  EXPECT_TRUE(animator->isInState("Attack"));
  EXPECT_FALSE(animator->getBool("Attack"));
  animator->advance(0.1f);  // used up: no restart of the attack
  // One step of 0.1 s in a clip of 1 s gives 0.1. The step that entered Attack added nothing to
  // its time, and a trigger still set would have sent the state back to its start.
  EXPECT_NEAR(animator->currentStateNormalizedTime(), 0.1f, 1e-4f);

  animator->setTrigger("Attack");
  // Withdrawn before any step could use it, so the step from Idle below finds nothing to act on.
  animator->resetTrigger("Attack");
  animator->play("Idle");
  animator->advance(0.1f);
  EXPECT_TRUE(animator->isInState("Idle"));
}

TEST_F(AnimatorFixture, ExitTimeHoldsAOneShotUntilItHasPlayed) {
  animator->setTrigger("Attack");
  // A step of zero length still evaluates transitions, so Attack is entered with its time at
  // exactly 0 and the sums below stay simple.
  animator->advance(0.0f);
  ASSERT_TRUE(animator->isInState("Attack"));
  // 0.85 of a clip of 1 s is short of the exit time 0.9. The later step of 0.1 brings it to 0.95,
  // past the mark, and the machine returns to Idle.
  animator->advance(0.85f);
  EXPECT_TRUE(animator->isInState("Attack"));
  // Outside a fade, a state with a single clip contributes just one entry. The size is asserted
  // first because the next lines index it.
  ASSERT_EQ(animator->clips().size(), 1u);
  EXPECT_EQ(animator->clips()[0].clip, "attack");
  EXPECT_NEAR(animator->clips()[0].phase, 0.85f, 1e-4f);
  animator->advance(0.1f);
  EXPECT_TRUE(animator->isInState("Idle"));
}

// The Walk bool must stay true, or Walk would also have its transition to Idle open. A speed of
// 0.75 keeps Run from falling back to Walk, which happens below 0.1.
TEST_F(AnimatorFixture, CrossFadeAndBlendWeightsSumToOne) {
  animator->play("Walk");
  animator->setBool("Walk", true);
  animator->setBool("Run", true);
  animator->setFloat("speed", 0.75f);
  // Starts the fade without using any of its time, so the next step lands exactly on its middle.
  animator->advance(0.0f);
  animator->advance(0.25f);  // half way through the 0.5 s fade
  ASSERT_TRUE(animator->isInTransition());
  float walk = 0, run = 0, total = 0;
  // The walk clip comes from two places, the Walk state and the slow end of Run's blend, so
  // weights are summed by clip name. Run gets 0.5 * 0.75 = 0.375; walk gets 0.5 + 0.5 * 0.25 =
  // 0.625.
  for (const ClipWeight& c : animator->clips()) {
    total += c.weight;
    (c.clip == "run" ? run : walk) += c.weight;
  }
  EXPECT_NEAR(total, 1.0f, 1e-5f);
  EXPECT_NEAR(run, 0.5f * 0.75f, 1e-5f);
  // 0.25 + 0.3 = 0.55 s, past the 0.5 s fade, so Run is now the current state.
  animator->advance(0.3f);
  EXPECT_TRUE(animator->isInState("Run"));
}

// The second argument of play() is the normalized time to start at, and it takes effect without a
// step. An unknown name leaves the current state alone and is logged once, however often it is
// asked for.
TEST_F(AnimatorFixture, PlayByNameSwitchesAtOnceAndUnknownStatesAreReported) {
  log::ScopedCapture captured;
  animator->play("Death", 0.5f);
  EXPECT_TRUE(animator->isInState("Death"));
  EXPECT_FLOAT_EQ(animator->currentStateNormalizedTime(), 0.5f);
  animator->play("Door_open");
  animator->play("Door_open");
  EXPECT_TRUE(animator->isInState("Death"));
  EXPECT_EQ(captured->count("no state \"Door_open\""), 1u);
}

TEST_F(AnimatorFixture, ADisabledAnimatorHoldsItsPose) {
  animator->setBool("Walk", true);
  world.runFrames(3, 0.1);
  ASSERT_TRUE(animator->isInState("Walk"));
  const float held = animator->currentStateNormalizedTime();
  animator->setEnabled(false);
  // Parameters can still be set while the animator is disabled. The change is kept and acted on in
  // the first frame after enabling, which is what the final check relies on.
  animator->setBool("Walk", false);
  world.runFrames(5, 0.1);
  EXPECT_TRUE(animator->isInState("Walk"));
  EXPECT_FLOAT_EQ(animator->currentStateNormalizedTime(), held);
  animator->setEnabled(true);
  world.runFrames(1, 0.1);
  EXPECT_TRUE(animator->isInState("Idle"));
}

TEST_F(AnimatorFixture, APausedGameFreezesTheMachine) {
  animator->setBool("Walk", true);
  world.runFrames(2, 0.1);
  const float before = animator->currentStateNormalizedTime();
  // With a time scale of 0 the world still runs frames, but they carry no time to the animator.
  world.time().timeScale = 0;
  world.runFrames(5, 0.1);
  EXPECT_FLOAT_EQ(animator->currentStateNormalizedTime(), before);
}

// Three rounds of the same mistakes must leave one line for each wrong name. Setting a bool
// through setFloat is allowed, with 1.0 reading back as true, so "Walk" must not appear in the log
// at all.
TEST_F(AnimatorFixture, UnknownOrMistypedParametersAreLoggedOncePerName) {
  log::ScopedCapture captured;
  for (int i = 0; i < 3; ++i) {
    animator->setBool("Wlak", true);
    animator->setFloat("Walk", 1.0f);  // a bool may be set through setFloat
    animator->setBool("Attack", true); // a trigger is not a bool
  }
  EXPECT_EQ(captured->count("no parameter \"Wlak\""), 1u);
  EXPECT_EQ(captured->count("\"Attack\" is a trigger, not a bool"), 1u);
  EXPECT_TRUE(animator->getBool("Walk"));
  EXPECT_EQ(captured->count("\"Walk\""), 0u);
}

// Each controller breaks one rule and must throw with a message that contains the given text. A
// different exception, such as a JSON syntax error, is caught too but fails on the missing text.
TEST(AnimatorControllerTest, BadControllersAreRefusedWithTheirFault) {
  struct Case {
    const char* json;
    const char* fault;
  };
  const Case cases[] = {
      {R"({"states": []})", "non-empty list \"states\""},
      {R"({"states": [{"name": "A", "clip": "a"}], "transitions": [{"from": "A", "to": "B", "exitTime": 1}]})", "no state \"B\""},
      {R"({"states": [{"name": "A", "clip": "a"}], "transitions": [{"from": "A", "to": "A"}]})", "needs conditions or an exitTime"},
      {R"({"parameters": [{"name": "x", "type": "int"}], "states": [{"name": "A", "clip": "a"}]})", "float, bool or trigger"},
      {R"({"states": [{"name": "A", "clip": "a"}], "transitions": [{"from": "Any", "to": "A", "conditions": [{"param": "Jump"}]}]})", "no parameter \"Jump\""},
  };
  for (const Case& c : cases) {
    try {
      (void)AnimatorController::fromJson(nlohmann::json::parse(c.json), "x.controller.json");
      // Records the failure without leaving the loop, so the remaining cases are still tried.
      ADD_FAILURE() << "accepted: " << c.json;
    } catch (const std::exception& e) {
      EXPECT_NE(std::string(e.what()).find(c.fault), std::string::npos) << e.what();
    }
  }
}

}  // namespace

namespace {

// The player's creature machine in the game's content, driven the way the creature's
// controls drive it.
TEST(DinosaurControllerTest, ActionsReachTheirStatesAndReturn) {
  World world;
  Animator& a = world.createObject("Emberback").addComponent<Animator>();
  a.controller = AnimatorController::load(EMBERWING_CONTENT_DIR, "dinosaur");
  struct Step {
    const char* action;  // "trigger:X", "bool:X=1", "wait:seconds"
    const char* expected;
  };
  // One animator runs through all the steps, so each starts where the last ended and their order
  // matters. FlyEnd does not cut TakeOff short; clearing it leads from Flying to Landing, and
  // setting it again leads back to Locomotion. Once Death is reached, a Jump trigger changes
  // nothing.
  const Step steps[] = {
      {"trigger:ClawAttack", "ClawAttack"}, {"wait:1.3", "Locomotion"},
      {"trigger:RightAttack", "RightAttack"}, {"wait:1.3", "Locomotion"},
      {"trigger:FireAttack", "FireAttack"}, {"wait:2.4", "Locomotion"},
      {"trigger:Fly", "TakeOff"}, {"bool:FlyEnd=1", "TakeOff"}, {"wait:1.2", "Flying"},
      {"wait:3", "Flying"}, {"bool:FlyEnd=0", "Landing"}, {"bool:FlyEnd=1", "Locomotion"},
      {"bool:Death=1", "Death"}, {"trigger:Jump", "Death"}, {"wait:2", "Death"},
  };
  for (const Step& s : steps) {
    const std::string action = s.action;
    const std::string name = action.substr(action.find(':') + 1);
    if (action.starts_with("trigger:")) {
      a.setTrigger(name);
      for (int i = 0; i < 6; ++i) a.advance(0.05f);  // through the short cross-fade
    } else if (action.starts_with("bool:")) {
      // For "bool:FlyEnd=1" the name is "FlyEnd=1": the part before '=' is the parameter, and a
      // last character of '1' means true.
      a.setBool(name.substr(0, name.find('=')), name.back() == '1');
      // 12 steps of 0.05 s make 0.6 s, twice the 0.3 s allowed after a trigger.
      for (int i = 0; i < 12; ++i) a.advance(0.05f);
    } else {
      for (float t = 0; t < std::stof(name); t += 0.05f) a.advance(0.05f);
    }
    // Reads the current state, not the one being faded to, so each step must advance long enough
    // for its fade to finish.
    EXPECT_EQ(a.currentStateName(), std::string_view(s.expected)) << "after " << s.action;
  }
}

}  // namespace
