// The creature under the player's controls on the real game scene: turning, walking, stamina,
// take-off, climbing to the slider's height, flight and landing.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include <glm/glm.hpp>

#include "animals/Tamsu_Health.h"
#include "creature/BlendTreeController.h"
#include "level/GameManager.h"
#include "platform/animation/Animator.h"
#include "platform/core/Transform.h"
#include "platform/input/ScriptedInput.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/terrain/Heightmap.h"
#include "platform/terrain/Terrain.h"
#include "platform/ui/Widgets.h"
#include "scenarios/FreeModeCreature.h"
#include "scenarios/WildlifeWorld.h"
#include "ui/GameUIManager.h"

namespace {

struct FreeModeGame : test::FreeModeCreature {
  float groundBelow() const { return ground(creature->transform().position()).y; }
  bool pressFly() const { return GameUIManager::Instance->FlyButton->press(); }
  // Heading in degrees, growing as the creature turns right (seen from above).
  float heading() const {
    const glm::vec3 f = creature->transform().forward();
    return glm::degrees(std::atan2(f.x, -f.z));
  }
  // Takes off and waits until the creature has left the ground.
  void takeOff() {
    ASSERT_TRUE(pressFly());
    game.run(1.0);
    ASSERT_TRUE(creature->IsFlying);
    ASSERT_FALSE(creature->IsGrounded);
  }
};

TEST_F(FreeModeGame, HoldingForwardExhaustsStaminaAndRunningResumesOnlyAboveHalf) {
  const float expected = creature->MaxStamina / creature->SReduceSpeed;
  game.input->scripted().holdAxis("Vertical", 1.0f);
  const double exhaustedAfter = game.runUntil([&] { return !creature->CanRun; }, 30);
  EXPECT_NEAR(exhaustedAfter, expected, 0.25);
  // Still held: stamina stays near zero and the gait blend is held back, not the walk.
  const glm::vec3 before = creature->transform().position();
  game.run(2);
  EXPECT_FALSE(creature->CanRun);
  EXPECT_LT(creature->Stamina, 1.0f);
  EXPECT_LE(creature->animator->getFloat("vertical"), 0.36f + 1e-6f);
  EXPECT_NEAR(glm::length(creature->transform().position() - before), 2 * creature->groundhoizontalspeed, 0.8);
  // Walking (out of the running band) regains 7 a second; running comes back above half.
  game.input->scripted().holdAxis("Vertical", 0.5f);
  const double recoveredAfter = game.runUntil([&] { return creature->CanRun; }, 30);
  EXPECT_NEAR(recoveredAfter, 0.5 * creature->MaxStamina / 7.0, 0.3);
  EXPECT_GT(creature->Stamina, 0.5f * creature->MaxStamina);
}

// The running band: above 0.6 (compared in double precision, so 0.6f itself runs) up to 1.
TEST_F(FreeModeGame, OnlyForwardValuesAboveSixTenthsSpendStamina) {
  const struct {
    float stick;
    bool spends;
  } cases[] = {{0.59f, false}, {0.6f, true}, {1.0f, true}, {0.3f, false}, {-1.0f, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stick);
    creature->Stamina = creature->MaxStamina;
    game.input->scripted().holdAxis("Vertical", c.stick);
    game.run(1);
    if (c.spends) {
      EXPECT_NEAR(creature->Stamina, creature->MaxStamina - creature->SReduceSpeed, 0.5f);
    } else {
      EXPECT_GE(creature->Stamina, creature->MaxStamina);
    }
  }
}

TEST_F(FreeModeGame, AFullSidewaysStickTurnsFiftyDegreesASecondOnFoot) {
  const glm::vec3 before = creature->transform().forward();
  game.input->scripted().holdAxis("Horizontal", 1.0f);
  game.run(1);
  const glm::vec3 after = creature->transform().forward();
  const float degrees = glm::degrees(std::acos(glm::clamp(glm::dot(before, after), -1.0f, 1.0f)));
  EXPECT_NEAR(degrees, 50, 2.5);
}

// The swipe and the sideways stick turn in the same step, both by the stick's magnitude when
// the stick is sideways: a left swipe with a right stick cancels out.
TEST_F(FreeModeGame, SwipeAndStickTurnsAddUpWithTheStickSettingTheMagnitude) {
  const struct {
    float swipe, stick;
    float degreesPerSecond;  // one physics step is 0.02 s
  } cases[] = {{-0.5f, 0, -25}, {0.5f, 0, 25}, {-0.5f, 0.8f, 0}, {0.5f, 0.8f, 80}, {0, -1, -50}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.swipe << " " << c.stick);
    game.input->scripted().holdAxis("Mouse X", c.swipe);
    game.input->scripted().holdAxis("Horizontal", c.stick);
    const float before = heading();
    game.run(1);
    float turned = heading() - before;
    if (turned > 180) turned -= 360;
    if (turned < -180) turned += 360;
    EXPECT_NEAR(turned, c.degreesPerSecond, 2.5f);
  }
}

// A finger dragged across half the screen over the swipe area turns the creature a quarter of
// a circle on foot, whether the drag is quick or slow.
TEST_F(FreeModeGame, ADragAcrossHalfTheScreenTurnsAQuarterOnFoot) {
  constexpr float kHalfScreen = 960;  // window pixels; the headless window is 1920 wide
  for (const int frames : {15, 60}) {
    SCOPED_TRACE(frames);
    const float before = heading();
    const glm::vec2 from(700, 250);  // above the start panel
    game.input->scripted().fingerDown(1, from);
    game.run(test::kFrame);
    for (int i = 1; i <= frames; ++i) {
      game.input->scripted().fingerMove(1, from + glm::vec2(kHalfScreen * static_cast<float>(i) / static_cast<float>(frames), 0));
      game.run(test::kFrame);
    }
    game.input->scripted().fingerUp(1, from + glm::vec2(kHalfScreen, 0));
    game.run(2.5);
    float turned = heading() - before;
    if (turned < -180) turned += 360;
    EXPECT_NEAR(turned, 90, 3);
  }
}

// A turn is about the creature's own up axis: a tilted creature keeps its tilt while it turns.
TEST_F(FreeModeGame, TurningIsAboutTheCreaturesOwnUpAxis) {
  platform::Transform& t = creature->transform();
  t.setRotation(t.rotation() * platform::eulerDegrees({0, 0, 25}));
  const glm::vec3 upBefore = t.up();
  const glm::vec3 forwardBefore = t.forward();
  game.input->scripted().holdAxis("Horizontal", 1.0f);
  game.run(0.5);
  EXPECT_GT(glm::length(t.forward() - forwardBefore), 0.3f);  // it did turn
  EXPECT_NEAR(glm::dot(t.up(), upBefore), 1.0f, 1e-3f);
}

// Backward walking has one speed, a fifth of the walking factor, whatever the stick's magnitude.
TEST_F(FreeModeGame, BackwardWalkingIsEquallyFastForAnyBackwardStick) {
  for (const float stick : {-0.1f, -1.0f}) {
    SCOPED_TRACE(stick);
    const glm::vec3 forward = creature->transform().forward();
    const glm::vec3 from = creature->transform().position();
    game.input->scripted().holdAxis("Vertical", stick);
    game.run(1);
    const float moved = glm::dot(creature->transform().position() - from, -forward);
    EXPECT_NEAR(moved, 0.2f * creature->groundhoizontalspeed, 0.25f);
  }
}

// In flight a sideways stick turns the creature twice per step: 100 degrees a second.
TEST_F(FreeModeGame, AFullSidewaysStickTurnsTwiceAsFastInFlight) {
  takeOff();
  const float before = heading();
  game.input->scripted().holdAxis("Horizontal", 1.0f);
  game.run(0.5);
  float turned = heading() - before;
  if (turned < -180) turned += 360;
  EXPECT_NEAR(turned, 50, 2.5f);
}

// Meeting the ground without a land command ends the flight but leaves what only the land
// command restores: the box collider stays off, the flight camera and the height slider stay.
TEST_F(FreeModeGame, MeetingTheGroundWithoutALandCommandEndsOnlyTheFlight) {
  takeOff();
  creature->FlyingSlider->value = -1000;  // no climb: the creature falls back
  game.runUntil([&] { return !creature->IsFlying; }, 20);
  EXPECT_FALSE(creature->IsFlying);
  EXPECT_TRUE(creature->IsGrounded);
  EXPECT_FALSE(creature->ApplyLandingForce);
  EXPECT_TRUE(game.object("HUD/AbilityButtons/AttackButtons").activeSelf());
  EXPECT_FALSE(creature->_BoxCollider->enabled());
  EXPECT_TRUE(game.object("Cameras/FlyCam").activeSelf());
  EXPECT_TRUE(game.object("HUD/FlyingSlider").activeSelf());
  EXPECT_FALSE(creature->Wings->getComponent<platform::Animator>()->getBool("fly"));
  // The next press is a take-off again.
  game.run(2);
  ASSERT_TRUE(pressFly());
  EXPECT_TRUE(creature->IsFlying);
  EXPECT_FALSE(creature->ApplyLandingForce);
}

// Below the slider's height the body climbs straight up at 30 x step x VerticalSpeed.
TEST_F(FreeModeGame, BelowTheSliderTheBodyClimbsStraightUpAtThirtyStepsTimesTheClimbFactor) {
  creature->VerticalSpeed = 100;  // 30 x 0.02 x 100 = 60 m/s
  creature->FlyingSlider->value = creature->transform().position().y + 1000;
  ASSERT_TRUE(pressFly());
  game.run(0.2);
  const glm::vec3 v = creature->_rb->velocity();
  EXPECT_NEAR(v.y, 60, 1.0f);
  EXPECT_NEAR(glm::length(glm::vec2(v.x, v.z)), 0, 0.05f);
}

// The stamina bar shows Stamina / 100, whatever the ceiling.
TEST_F(FreeModeGame, TheStaminaBarShowsStaminaOverAHundred) {
  creature->MaxStamina = 200;
  creature->Stamina = 80;
  game.input->scripted().holdAxis("Vertical", 1.0f);
  game.run(1);
  EXPECT_NEAR(creature->Stamina, 80 - creature->SReduceSpeed, 0.5f);
  EXPECT_FLOAT_EQ(creature->StaminaBar->fillAmount, creature->Stamina / 100);
}

TEST_F(FreeModeGame, TheJumpButtonLiftsTheCreatureOffTheGroundAndItComesBack) {
  const float start = creature->transform().position().y;
  ASSERT_TRUE(game.object("HUD/AbilityButtons/AttackButtons/JumpButton").getComponent<platform::Button>()->press());
  float highest = start;
  for (int i = 0; i < 60; ++i) {
    game.run(test::kFrame);
    highest = std::max(highest, creature->transform().position().y);
  }
  EXPECT_GT(highest - start, 0.8f);
  game.run(1);
  EXPECT_NEAR(creature->transform().position().y, start, 0.3f);
}

TEST_F(FreeModeGame, TakeOffClimbsToTheSliderAndALandCommandEndsOnTheGround) {
  ASSERT_TRUE(pressFly());
  EXPECT_TRUE(creature->IsFlying);
  EXPECT_FALSE(game.object("HUD/AbilityButtons/AttackButtons").activeSelf());
  EXPECT_TRUE(game.object("HUD/FlyingSlider").activeSelf());
  EXPECT_FALSE(creature->_BoxCollider->enabled());
  EXPECT_TRUE(game.object("Cameras/FlyCam").activeSelf());
  EXPECT_FALSE(game.object("Cameras/GroundCam").activeSelf());
  const float height = creature->FlyingSlider->value;
  game.runUntil([&] { return creature->transform().position().y >= height; }, 20);
  EXPECT_GE(creature->transform().position().y, height - 0.5f);
  // It hovers about the slider's height, gliding forward under the stick.
  const glm::vec3 heading = creature->transform().forward();
  const glm::vec3 from = creature->transform().position();
  game.input->scripted().holdAxis("Vertical", 1.0f);
  game.run(2);
  EXPECT_NEAR(creature->transform().position().y, height, 3.0f);
  // Forward, at the walking speed plus the flight shift.
  const float glided = glm::dot(creature->transform().position() - from, heading);
  EXPECT_NEAR(glided, 2 * (creature->groundhoizontalspeed + creature->horizontalSpeed), 1.5f);
  EXPECT_TRUE(creature->IsFlying);
  game.input->scripted().releaseAxes();

  ASSERT_TRUE(pressFly());
  EXPECT_TRUE(creature->ApplyLandingForce);
  EXPECT_TRUE(creature->_BoxCollider->enabled());
  EXPECT_FALSE(game.object("HUD/FlyingSlider").activeSelf());
  EXPECT_TRUE(game.object("Cameras/GroundCam").activeSelf());
  // All the way down, the camera stays above the ground.
  const platform::Transform& camera = game.object("Main Camera").transform();
  const platform::Heightmap& map = *platform::Terrain::find(*game.world)->heightmap;
  float lowestClearance = 1000;
  game.runUntil([&] {
    const glm::vec3 c = camera.position();
    lowestClearance = std::min(lowestClearance, c.y - map.height(c.x, c.z));
    return !creature->IsFlying;
  }, 30);
  EXPECT_GT(lowestClearance, 0.3f);
  EXPECT_LT(glm::length(camera.position() - creature->transform().position()), 25.0f);  // it follows
  EXPECT_FALSE(creature->IsFlying);
  EXPECT_FALSE(creature->ApplyLandingForce);
  EXPECT_TRUE(creature->IsGrounded);
  EXPECT_TRUE(game.object("HUD/AbilityButtons/AttackButtons").activeSelf());
  game.run(1);
  EXPECT_NEAR(creature->transform().position().y, groundBelow(), 1.5f);
}

TEST_F(FreeModeGame, ACreatureKilledOnItsWayUpFallsBackToTheGround) {
  takeOff();
  const float start = groundBelow();
  game.run(0.5);
  const float killedAt = creature->transform().position().y;
  ASSERT_GT(killedAt, start + 5) << "climbing when it dies";
  auto* health = creature->gameObject().getComponent<Tamsu_Health>();
  ASSERT_NE(health, nullptr);
  health->ApplyDamage(health->HitPoints + 1, nullptr);
  ASSERT_TRUE(creature->_isDead);
  float highest = killedAt;
  const double fell = game.runUntil(
      [&] {
        highest = std::max(highest, creature->transform().position().y);
        return !creature->IsFlying;
      },
      6);
  EXPECT_LT(fell, 6) << "it reached the ground";
  EXPECT_LT(highest, killedAt + 1.0f) << "it climbs no more";
  EXPECT_NEAR(creature->transform().position().y, groundBelow(), 1.5f);
  EXPECT_FALSE(game.object("HUD/AbilityButtons/AttackButtons").activeSelf()) << "its controls stay away";
}

// The slope west of home, rising 13° to the east: walked up, down and across, the creature keeps
// most of its walking pace (the front of its body box once wedged into the hillside and stopped
// the walk uphill).
struct SlopeWalk {
  glm::vec2 from;
  float heading;  // degrees, 0 facing −Z, 90 facing +X
};

class WestSlope : public ::testing::TestWithParam<SlopeWalk> {};

TEST_P(WestSlope, TheCreatureWalksItAtItsPace) {
  const SlopeWalk walk = GetParam();
  test::WildlifeWorld w;
  w.game.run(1.7);  // the controls come on 2 s into free mode
  w.placeCreature(walk.from, walk.heading);
  w.game.run(0.3);
  const glm::vec3 start = w.creaturePosition();
  constexpr float kStick = 0.55f;
  constexpr double kSeconds = 2.5;
  w.game.input->scripted().holdAxis("Vertical", kStick);
  w.game.run(kSeconds);
  const float walked = test::WildlifeWorld::flatDistance(w.creaturePosition(), start);
  EXPECT_GT(walked, 0.75f * kStick * w.creature->groundhoizontalspeed * kSeconds)
      << "from (" << walk.from.x << ", " << walk.from.y << ") heading " << walk.heading;
}

INSTANTIATE_TEST_SUITE_P(Headings, WestSlope,
                         ::testing::Values(SlopeWalk{{-76, -47}, 90}, SlopeWalk{{-70, -47}, 270},
                                           SlopeWalk{{-90, -42}, 90}, SlopeWalk{{-86, -44}, 0}));

// Deep water: walked into, then flown out of at full stick. The creature never sinks below the
// ground under the water, and comes up out of it. Under the ravine's steep east bank the flight
// once carried it through the bank, under the landscape and down to the world's floor, where it
// stayed even flying.
struct DeepWater {
  const char* name;
  glm::vec2 from;
  float heading;       // degrees, 0 facing −Z, 90 facing +X
  double walkSeconds;  // walked in before the take-off
};

void PrintTo(const DeepWater& water, std::ostream* os) { *os << water.name; }

class DeepWaterFlight : public ::testing::TestWithParam<DeepWater> {};

TEST_P(DeepWaterFlight, TheCreatureStaysOnTheBedAndFliesOut) {
  const DeepWater water = GetParam();
  test::WildlifeWorld w;
  w.game.run(1.7);  // the controls come on 2 s into free mode
  w.placeCreature(water.from, water.heading);
  w.game.run(0.3);
  const platform::Heightmap& map = *platform::Terrain::find(*w.game.world)->heightmap;
  constexpr float kMiddle = 1.0f;  // metres from the creature's feet up to the middle of its body
  float lowest = 1e9f;  // metres of the body's middle above the ground under it, the least seen
  const auto watch = [&](double seconds) {
    for (int f = 0; f < static_cast<int>(seconds / test::kFrame); ++f) {
      w.game.run(test::kFrame);
      const glm::vec3 middle = w.creaturePosition() + glm::vec3(0, kMiddle, 0);
      lowest = std::min(lowest, middle.y - map.height(middle.x, middle.z));
    }
  };
  w.game.input->scripted().holdAxis("Vertical", 1.0f);
  watch(water.walkSeconds);
  ASSERT_LT(w.creaturePosition().y, map.waterLevel() - 4) << "in deep water";
  ASSERT_TRUE(GameUIManager::Instance->FlyButton->press());
  watch(5);
  EXPECT_GE(lowest, 0.0f);
  const glm::vec3 p = w.creaturePosition();
  EXPECT_TRUE(w.creature->IsFlying);
  EXPECT_GT(p.y, map.waterLevel() + 10) << "flown out, at (" << p.x << ", " << p.y << ", " << p.z << ")";
  EXPECT_GT(p.y, map.height(p.x, p.z));
}

INSTANTIATE_TEST_SUITE_P(Places, DeepWaterFlight,
                         ::testing::Values(DeepWater{"TheLakeWestOf75", {70, -99}, 100, 4},
                                           DeepWater{"TheRavineUnderItsEastBank", {-133.2f, 196.8f}, 94, 0.5}),
                         [](const ::testing::TestParamInfo<DeepWater>& p) { return std::string(p.param.name); });

}  // namespace
