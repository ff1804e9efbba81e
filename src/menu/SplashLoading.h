#pragma once
// The splash scene's loader: one second after the splash shows, it loads the menu scene in the
// background and shows the progress on a bar and as a whole percentage, until the menu goes live.

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "platform/ui/Widgets.h"

namespace platform {
class TypeRegistry;
}

class SplashLoading : public platform::Behaviour {
 public:
  platform::Ref<platform::Text> LoadingScreenPercentText;  // "45%"
  platform::Ref<platform::Slider> slider;                  // 0..1

  void start() override;

  static void Register(platform::TypeRegistry& registry);

 private:
  platform::Routine LoadMainMenu();
};
