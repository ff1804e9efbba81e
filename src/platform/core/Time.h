#pragma once
// Frame and physics-step timing, as the scripts read it through Component::time().

#include <cstdint>

namespace platform {

struct Time {
  // Seconds of game time this frame (real time × timeScale, the real part capped at
  // maximumDeltaTime). Inside a physics step it is the step length, fixedDeltaTime.
  float deltaTime = 0;
  // Real seconds this frame, unaffected by the time scale and by maximumDeltaTime: the frame's
  // true length (a frame-rate label shows 1 / this).
  float unscaledDeltaTime = 0;
  // Length of one physics step in game seconds.
  float fixedDeltaTime = 0.02f;
  // 1 normal, 0 paused: no physics steps and no game-time waits while it is 0.
  float timeScale = 1;
  // Longest real frame the simulation follows; a longer hitch slows the game instead.
  float maximumDeltaTime = 0.2f;
  // Physics steps at most per frame, so that a slow machine does not spiral.
  int maxFixedStepsPerFrame = 10;

  double time = 0;           // game seconds since start, as of this frame
  double unscaledTime = 0;   // real seconds since start
  double fixedTime = 0;      // game seconds simulated by physics steps
  std::int64_t frameCount = 0;
  bool inFixedStep = false;  // a physics step is running
};

}  // namespace platform
