#pragma once
// The level countdown. For now only its class-wide state lives here, which the game manager
// sets; the per-frame countdown and its label join this class with the level timer.

class TimeManager {
 public:
  static inline float TotalTime = 0;        // seconds left
  static inline bool IstimeStart = false;   // the countdown is running
  static inline float RemainingTime = 0;    // the last value counted
};
