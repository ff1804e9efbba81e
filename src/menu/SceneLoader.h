#pragma once
// Loading a scene behind a loading screen: the one loader of the menu and of the in-game
// interface (home, restart, next). It starts the background load, shows the screen, and on
// every frame sets the bar to the shown fraction and the label to its whole percentage, until
// the new scene goes live (which ends the routine with the old scene). A load that fails hides
// the screen again and tells its caller, so the player is back where the button was pressed.

#include <functional>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "platform/ui/Widgets.h"

namespace platform {
class World;
}

class SceneLoader {
 public:
  // What a loading screen is made of; any part may be missing.
  struct View {
    platform::Ref<platform::GameObject> screen;  // shown while the load runs
    platform::Ref<platform::Slider> bar;         // 0..1
    platform::Ref<platform::Text> percent;       // "45%"
  };

  // The fraction a bar shows for a load's raw progress: progress over the scene manager's
  // ready mark, clamped to 0..1 (a scene built and waiting to go live shows a full bar).
  [[nodiscard]] static float shownFraction(float rawProgress);
  // The fraction as a whole percentage, truncated toward zero, followed by "%" (0.5 → "50%").
  [[nodiscard]] static std::string percentText(float fraction);

  // Loads build scene `scene` behind the view. The caller starts the routine on its own
  // behaviour; onFailed runs (after the screen is hidden) when the load fails.
  [[nodiscard]] static platform::Routine load(platform::World& world, int scene, View view,
                                              std::function<void()> onFailed = {});
};
