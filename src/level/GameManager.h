#pragma once
// The one controller of the game scene. At scene start it restores time, points the minimap at
// the chosen creature, zeroes the kill counter and starts the career level or free mode chosen
// by the saved "ModeToPlay": it switches on exactly one level's content (or the free-mode
// content) and one creature, places the creature and aims the ground and flight cameras at it.
// During play it relays completion and failure to the interface, shows the eat and drink buttons
// and runs the cooldowns of the claw, jump and fire buttons.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"

namespace platform {
class TypeRegistry;
class Image;
class VirtualCamera;
class MiniMap;
class ParticleSystem;
}  // namespace platform

class GameManager : public platform::Behaviour {
 public:
  std::vector<platform::Ref<platform::GameObject>> Player;  // one creature per selectable creature
  std::vector<platform::Ref<platform::GameObject>> Levels;  // one content object per career level
  platform::Ref<platform::GameObject> FreeMode;             // free-mode content
  platform::Ref<platform::GameObject> AttackButton;         // the claw button
  platform::Ref<platform::GameObject> JumpButton;
  platform::Ref<platform::GameObject> FireButton;
  platform::Ref<platform::Image> FireFillImg;    // cooldown sweep over the fire button
  platform::Ref<platform::Image> AttackFillImg;  // cooldown sweep over the claw button
  platform::Ref<platform::Image> JumpFillImg;    // cooldown sweep over the jump button
  platform::Ref<platform::GameObject> DrinkButton;  // shown while the creature stands in water
  platform::Ref<platform::GameObject> EatButton;    // shown for a while after touching food
  static inline platform::Ref<GameManager> instance;  // the single game manager
  platform::Ref<platform::GameObject> SpawnPointFreeMode;  // the creature's pose in free mode
  platform::Ref<platform::VirtualCamera> VirtualCam;       // the ground follow camera
  platform::Ref<platform::VirtualCamera> VirtualFlyCam;    // the flight follow camera
  platform::Ref<platform::MiniMap> MiniMap;
  static inline int EnemyKilled = 0;  // animals killed since the game scene started
  bool IsCompleted = false;           // the level has been completed (it completes once)
  platform::Ref<platform::ParticleSystem> WinParticals;  // celebration effect at completion
  platform::Ref<platform::GameObject> targetObj;  // what the cameras follow: "Pelvis", else the root

  void awake() override;
  void start() override;

  void LevelComplete();
  void LevelFailed();
  void StartTimer();
  void OnfreeModeStartOkButton();
  void AttackButtonFalse();
  void JumpButtonFalse();
  void FireButtonFalse();
  void DrinkButtonActive();
  void DrinkButtonFalse();
  void EatButtonActive();
  void EatButtonFalse();

  static void Register(platform::TypeRegistry& registry);

 private:
  platform::Routine LevelStartCoroutine();
  platform::Routine FreeModeStart();
  void FindCamTarget();
  platform::Routine ButtonFalse();
  platform::Routine JUMPButtonFalse();
  platform::Routine FireAttackButtonFalse();
  // The one shape of the three cooldowns: the button refuses presses for `duration` game
  // seconds while its fill image sweeps, the fill shown being t × fillPerSecond.
  platform::Routine Cooldown(platform::Ref<platform::GameObject> button, platform::Ref<platform::Image> fill,
                             float duration, float fillPerSecond);
  platform::Routine TurnOffEatButton();
  // The creature chosen for this run, or nothing when the index is out of range.
  [[nodiscard]] platform::GameObject* chosenCreature() const;
};
