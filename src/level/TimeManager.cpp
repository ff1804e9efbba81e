/*
 * Counts a class-wide time down and reports its end. Each running frame subtracts the frame's
 * time, mirrors the result into RemainingTime and the label, then tests for the end, where the
 * saved "ModeToPlay" decides which manager is told.
 */
#include "level/TimeManager.h"

#include "level/GameManager.h"
#include "platform/core/Time.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"
#include "platform/save/KeyValueStore.h"
#include "platform/ui/Widgets.h"
#include "ui/GameUIManager.h"

namespace {
constexpr float kEndsAt = 1;  // seconds: the level ends once this much or less is left
constexpr int kCareerPlay = 0, kFreePlay = 1;
}  // namespace

// TotalTime is left alone, so a time loaded before this call survives, while a count already
// switched on is stopped.
void TimeManager::start() {
  RemainingTime = 0;
  IstimeStart = false;
}

void TimeManager::update() {
  if (!IstimeStart) return;
  // With 1.01 left, a frame of 0.02 gives 0.99: the label shows "00 : 00" and the test below ends
  // the level in the same frame.
  if (TotalTime >= kEndsAt) {
    TotalTime -= time().deltaTime;
    RemainingTime = TotalTime;
    if (static_cast<int>(TotalTime) >= 0 && TimerText) TimerText->text = Format(TotalTime);
  }
  if (TotalTime <= kEndsAt) {
    TotalTime = 0;
    const auto* saved = world().service<platform::KeyValueStore>();
    const int mode = saved != nullptr ? saved->getInt("ModeToPlay", kCareerPlay) : kCareerPlay;
    if (mode == kCareerPlay && GameManager::instance) GameManager::instance->LevelFailed();
    if (mode == kFreePlay && GameUIManager::Instance) GameUIManager::Instance->FreeMCompletePanel();
  }
}

// For 125.9, s = 125, m = 2 and r = 5, which gives "02 : 05".
std::string TimeManager::Format(float seconds) {
  const int s = static_cast<int>(seconds);
  const int m = s / 60;
  const int r = s % 60;
  return (s < 600 ? "0" : "") + std::to_string(m) + " : " + (r < 10 ? "0" : "") + std::to_string(r);
}

void TimeManager::Register(platform::TypeRegistry& registry) {
  registry.add<TimeManager>("TimeManager").field("TimerText", &TimeManager::TimerText);
}
