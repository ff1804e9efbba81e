#pragma once
// The one sound manager of the run: plays and stops the game's music and effects by name.
// Kept across scene loads; a copy in a scene loaded later destroys its own object when it is
// created. Before its first frame it makes one player object per table entry, "Sound_<i>_<name>",
// as its children; a sound asked for earlier (by a script of the same scene that starts first)
// makes them then, so playing by name never depends on the order of objects in a scene file. A
// name asked for that no entry has does nothing.

#include <string>
#include <vector>

#include "menu/Sound.h"
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

class AudioManager : public platform::Behaviour {
 public:
  static inline platform::Ref<AudioManager> instance;  // the live manager, if any

  std::vector<Sound> sounds;  // in table order: numbers the players, and the first of a name wins

  void PlaySound(const std::string& _name);
  void StopSound(const std::string& _name);

  void awake() override;
  void start() override;

  static void Register(platform::TypeRegistry& registry);

 private:
  Sound* find(const std::string& name);
  // Makes the players once: at start, or at the first sound asked for before it.
  void makePlayers();
  bool playersMade_ = false;
};

// Plays a sound of the live sound manager by its name; nothing when there is none.
inline void playSound(const char* name) {
  if (AudioManager::instance) AudioManager::instance->PlaySound(name);
}
