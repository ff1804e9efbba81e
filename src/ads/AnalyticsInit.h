#pragma once
// Starts the analytics SDK once, from the first scene: it asks the SDK to check (and where it
// can repair) what it needs of the platform, and when the answer comes makes the SDK ready and
// says so, or logs which status kept it from starting. Events are logged whether or not this has
// finished; the SDK keeps early ones until it is ready.
//
// The answer arrives on the SDK's own thread. It touches only the SDK and the log, never this
// script or any game state, so it is safe after the scene that started it is gone.

#include "platform/core/Component.h"

namespace platform {
class TypeRegistry;
}

class AnalyticsInit : public platform::Behaviour {
 public:
  static constexpr const char* kInitialisedLine = "Analytics initialised";
  static constexpr const char* kUnresolvedLine = "Could not resolve all analytics dependencies: ";  // + the status's name

  void start() override;

  static void Register(platform::TypeRegistry& registry);
};
