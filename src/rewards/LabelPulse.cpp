/*
 * Scales a label's font size along a cosine: onEnable records the size that update multiplies and
 * onDisable restores.
 */
#include "rewards/LabelPulse.h"

#include <cmath>
#include <numbers>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/Widgets.h"

void LabelPulse::onEnable() {
  label_ = gameObject().getComponent<platform::Text>();
  if (label_) restSize_ = label_->fontSize;
  // Every enable starts at the resting size.
  phase_ = 0;
}

void LabelPulse::update() {
  if (!label_) return;
  // Real time: the call keeps beating while the game is paused.
  phase_ += time().unscaledDeltaTime;
  // Runs from 0 to 1, never negative. At 1.5 beats per second it peaks after 1/3 second, taking
  // size 24 to 26.88.
  const double swell = 0.5 * (1 - std::cos(2 * std::numbers::pi * beatsPerSecond * phase_));
  label_->fontSize = restSize_ * (1 + amount * static_cast<float>(swell));
}

void LabelPulse::onDisable() {
  if (label_) label_->fontSize = restSize_;
}

void LabelPulse::Register(platform::TypeRegistry& registry) {
  registry.add<LabelPulse>("LabelPulse")
      .field("amount", &LabelPulse::amount)
      .field("beatsPerSecond", &LabelPulse::beatsPerSecond);
}
