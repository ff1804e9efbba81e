/*
 * Polls one input axis per frame and adds its scaled reading to the slider on the same object,
 * doing nothing when either is absent.
 */
#include "ui/SliderAxis.h"

#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"
#include "platform/input/InputService.h"
#include "platform/ui/Widgets.h"

void SliderAxis::update() {
  const auto* input = world().service<platform::InputService>();
  auto* slider = gameObject().getComponent<platform::Slider>();
  if (input == nullptr || slider == nullptr) return;
  const float amount = input->getAxis(axis);
  // At the default step of 50, a reading of 0.1 adds 5, whatever the frame's length.
  if (amount != 0) slider->setValue(slider->value + amount * step);
}

void SliderAxis::Register(platform::TypeRegistry& registry) {
  registry.add<SliderAxis>("SliderAxis").field("axis", &SliderAxis::axis).field("step", &SliderAxis::step);
}
