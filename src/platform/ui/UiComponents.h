#pragma once
// Registers every UI component content may name: Canvas, RectTransform, the widgets (Text,
// Image, Button, Slider, InputField) and the touch controls (Joystick, SwipeArea).

namespace platform {

class TypeRegistry;

void registerUiComponents(TypeRegistry& registry);

}  // namespace platform
