#pragma once
// The menu scene's stand-in until the main menu's screens are built: a button that starts a game
// the way the menu will — the saved mode, the career level and the creature — and loads the
// game scene behind the loading screen, its bar and percentage following the load.

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"

namespace platform {
class GameObject;
class Slider;
class Text;
class TypeRegistry;
}  // namespace platform

class QuickPlay : public platform::Behaviour {
 public:
  int mode = 1;      // saved as "ModeToPlay": 0 career, 1 free mode
  int level = 1;     // the career level, counted from 1
  int creature = 0;  // the creature, counted from 0
  platform::Ref<platform::GameObject> LoadingScreen;  // shown while the game scene loads
  platform::Ref<platform::Slider> LoadingBar;         // load progress, 0..1
  platform::Ref<platform::Text> LoadingPercent;       // load progress as a whole percentage

  void start() override;
  // Starts the game; a second press while loading does nothing.
  void Play();

  static void Register(platform::TypeRegistry& registry);

 private:
  platform::Routine loadGame();
  bool loading_ = false;
};
