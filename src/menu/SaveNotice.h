#pragma once
// The save store's notice on screen: when the store has something the player must be told
// (progress cannot be saved and why, or a damaged save was kept aside), a banner across the
// top of the screen says it, in whatever scene is showing, for kShowSeconds of real time or
// until it is tapped; then the store forgets the notice, so it is shown once per run.
//
// One banner lives for the whole run (kept across scene loads): the world builder
// (game::buildWorld) adds it with SaveNotice::install, before the first scene.

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace platform {
class GameObject;
class Text;
class TypeRegistry;
class World;
}  // namespace platform

class SaveNotice : public platform::Behaviour {
 public:
  static constexpr float kShowSeconds = 10;  // real seconds the banner stays up
  static constexpr int kSortOrder = 1000;    // its canvas draws over every scene's

  // Adds the kept banner object to the world and returns its script.
  static SaveNotice& install(platform::World& world);

  void awake() override;
  void update() override;
  // Takes the banner down (its button: a tap anywhere on it).
  void Dismiss();
  // The text on screen, or empty while no banner shows.
  [[nodiscard]] std::string shownText() const;

  static void Register(platform::TypeRegistry& registry);

 private:
  platform::Ref<platform::GameObject> banner_;
  platform::Ref<platform::Text> text_;
  float shownFor_ = 0;  // real seconds the current notice has been up
};
