// Particle effects played, stopped and switched on with their object.

#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/render/ParticleSystem.h"

using namespace platform;

namespace {

// Steps particle effects through fixed frames of a sixtieth of a second and checks when particles
// appear, die out or are cleared at once. Playing and having live particles are separate states:
// Stop ends the first and lets the second run out, while switching the object off ends both. The
// fixed step turns frame counts into times, so 30 frames are half a second.
constexpr double kParticleFrame = 1.0 / 60;

TEST(ParticleSystem, PlayEmitsStopLetsTheParticlesDieOut) {
  World world;
  GameObject& o = world.createObject("FireParticle");
  o.setActive(false);  // set up before it wakes
  auto& fire = o.addComponent<ParticleSystem>();
  fire.playOnAwake = false;
  ASSERT_TRUE(fire.applyPreset("fire"));
  o.setActive(true);
  world.runFrames(10, kParticleFrame);
  EXPECT_FALSE(fire.isPlaying());
  EXPECT_TRUE(fire.particles().empty());

  fire.Play();
  world.runFrames(30, kParticleFrame);
  EXPECT_TRUE(fire.isPlaying());
  EXPECT_GT(fire.particles().size(), 20u);

  fire.Stop();
  EXPECT_FALSE(fire.isPlaying());
  // Counted after Stop, so it is the upper bound for the next frame: particles may die in it, but
  // none may be added.
  const size_t left = fire.particles().size();
  world.runFrame(kParticleFrame);
  EXPECT_LE(fire.particles().size(), left) << "no new particles after Stop";
  world.runFrames(60, kParticleFrame);  // longer than a fire particle lives
  EXPECT_TRUE(fire.particles().empty());
  EXPECT_FALSE(fire.isAlive());
}

TEST(ParticleSystem, ShowingTheObjectPlaysAndHidingClears) {
  World world;
  GameObject& o = world.createObject("WinParticals");
  auto& fireworks = o.addComponent<ParticleSystem>();
  fireworks.preset = "fireworks";
  // The effect was added to an active object before its preset was named, so the test switches the
  // object off and on and checks the start from there.
  o.setActive(false);
  world.runFrame(kParticleFrame);
  o.setActive(true);
  EXPECT_TRUE(fireworks.isPlaying());
  world.runFrames(5, kParticleFrame);
  EXPECT_FALSE(fireworks.particles().empty());
  o.setActive(false);
  EXPECT_FALSE(fireworks.isPlaying());
  EXPECT_TRUE(fireworks.particles().empty());
}

TEST(ParticleSystem, AOneShotBurstEndsByItself) {
  World world;
  GameObject& o = world.createObject("Hit");
  auto& hit = o.addComponent<ParticleSystem>();
  hit.playOnAwake = false;
  hit.applyPreset("hit");
  hit.Play();
  // No frame has run yet, so the whole burst has to come out inside Play itself.
  EXPECT_EQ(hit.particles().size(), static_cast<size_t>(hit.burst));
  world.runFrames(60, kParticleFrame);
  EXPECT_FALSE(hit.isAlive());
}

}  // namespace
