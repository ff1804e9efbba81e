/*
 * Ties the type and field names used in content to C++ classes and their members, through one
 * function that fills the registry it is given. The strings are what content must spell, so
 * renaming a member is harmless while changing a string breaks content that uses it.
 */
#include "platform/ui/UiComponents.h"

#include "platform/core/TypeRegistry.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/SwipeArea.h"
#include "platform/ui/Widgets.h"

namespace platform {

void registerUiComponents(TypeRegistry& registry) {
  registerWidgets(registry);
  // A member left out of these chains cannot be set by name through this registration.
  registry.add<Canvas>("Canvas")
      .field("referenceResolution", &Canvas::referenceResolution)
      .field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
      .field("sortOrder", &Canvas::sortOrder)
      .field("padNavigation", &Canvas::padNavigation);
  registry.add<RectTransform>("RectTransform")
      .field("anchorMin", &RectTransform::anchorMin)
      .field("anchorMax", &RectTransform::anchorMax)
      .field("pivot", &RectTransform::pivot)
      .field("anchoredPosition", &RectTransform::anchoredPosition)
      .field("sizeDelta", &RectTransform::sizeDelta);
  registry.add<Joystick>("Joystick")
      .field("range", &Joystick::range)
      .field("baseColor", &Joystick::baseColor)
      .field("handleColor", &Joystick::handleColor);
  registry.add<SwipeArea>("SwipeArea").field("sensitivity", &SwipeArea::sensitivity);
}

}  // namespace platform
