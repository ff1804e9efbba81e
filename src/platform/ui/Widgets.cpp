#include "platform/ui/Widgets.h"

#include <algorithm>

#include "platform/core/TypeRegistry.h"

namespace platform {

bool Button::press() {
  if (!interactable || !isActiveAndEnabled()) return false;
  onClick.invoke();
  return true;
}

void Slider::setValue(float newValue) {
  const float before = value;
  setValueWithoutNotify(newValue);
  if (value != before) onValueChanged.invoke();
}

void Slider::setValueWithoutNotify(float newValue) {
  value = maxValue >= minValue ? std::clamp(newValue, minValue, maxValue) : newValue;
}

void InputField::setText(const std::string& newText) {
  std::string limited = newText;
  if (characterLimit > 0 && limited.size() > static_cast<size_t>(characterLimit)) {
    limited.resize(static_cast<size_t>(characterLimit));
  }
  if (limited == text) return;
  text = std::move(limited);
  onValueChanged.invoke();
}

void registerWidgets(TypeRegistry& registry) {
  registry.add<Text>("Text").field("text", &Text::text).field("fontSize", &Text::fontSize).field("color", &Text::color);
  registry.add<Image>("Image")
      .field("sprite", &Image::sprite)
      .field("color", &Image::color)
      .field("fillAmount", &Image::fillAmount)
      .field("filled", &Image::filled);
  registry.add<Button>("Button")
      .field("interactable", &Button::interactable)
      .field("onClick", &Button::onClick)
      .op("Press", &Button::pressFromContent);
  registry.add<Slider>("Slider")
      .field("minValue", &Slider::minValue)
      .field("maxValue", &Slider::maxValue)
      .field("value", &Slider::value)
      .field("interactable", &Slider::interactable)
      .field("onValueChanged", &Slider::onValueChanged)
      .op("SetValue", &Slider::setValue);
  registry.add<InputField>("InputField")
      .field("text", &InputField::text)
      .field("characterLimit", &InputField::characterLimit)
      .field("interactable", &InputField::interactable)
      .field("onValueChanged", &InputField::onValueChanged)
      .field("onEndEdit", &InputField::onEndEdit);
}

}  // namespace platform
