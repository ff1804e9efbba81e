#pragma once
// A scene helper for buttons that only show or hide a panel (an objective panel's OK button):
// Show and Hide switch this component's own object on and off.

#include "platform/core/Component.h"

namespace platform {
class TypeRegistry;
}

class ActiveSwitch : public platform::Behaviour {
 public:
  void Show();
  void Hide();

  static void Register(platform::TypeRegistry& registry);
};
