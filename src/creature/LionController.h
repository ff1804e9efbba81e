#pragma once
// Press-and-release controls for a creature model's animation state machine: each operation sets
// one bool parameter ("Forward", "BackWard", "Jump", "Right", "Left", "Run", "ClawAttack") of the
// state machine on its own object. It moves nothing and keeps no state; the scene binds the
// operations to buttons (pressed: the move, released: its exit). Walking backward clears
// walking forward first; walking forward leaves walking backward as it was.

#include <string>

#include "platform/core/Component.h"

namespace platform {
class TypeRegistry;
}

class LionController : public platform::Behaviour {
 public:
  void MoveForward();
  void MoveForwardToidal();
  void Backward();
  void BackwardToIdel();
  void Jump();
  void JumpExit();
  void RightMove();
  void RighExit();
  void LeftMove();
  void LeftExit();
  void Run();
  void RunExit();
  void ClawAttack();
  void ClawAttackExit();

  static void Register(platform::TypeRegistry& registry);

 private:
  void set(const std::string& parameter, bool value);
};
