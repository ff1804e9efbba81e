/*
 * Turns calls without arguments into boolean parameters of the animator on the same object. Each
 * action goes through set() and is registered as an op under its own name. The class keeps no
 * state itself, and no flag is cleared after a delay here, so an action that sets one relies on a
 * later call to its exit counterpart.
 */
#include "creature/LionController.h"

#include "platform/animation/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"

// The animator is looked up on each call; with none on the object the call does nothing.
void LionController::set(const std::string& parameter, bool value) {
  if (auto* animator = gameObject().getComponent<platform::Animator>()) animator->setBool(parameter, value);
}

void LionController::MoveForward() { set("Forward", true); }
void LionController::MoveForwardToidal() { set("Forward", false); }
// "Forward" is cleared first, so going straight from walking ahead to backing up does not leave
// both flags set.
void LionController::Backward() {
  set("Forward", false);
  set("BackWard", true);
}
// "Forward" stays false after Backward(), so walking ahead again takes a new MoveForward() call.
void LionController::BackwardToIdel() { set("BackWard", false); }
void LionController::Jump() { set("Jump", true); }
void LionController::JumpExit() { set("Jump", false); }
void LionController::RightMove() { set("Right", true); }
void LionController::RighExit() { set("Right", false); }
void LionController::LeftMove() { set("Left", true); }
void LionController::LeftExit() { set("Left", false); }
void LionController::Run() { set("Run", true); }
void LionController::RunExit() { set("Run", false); }
void LionController::ClawAttack() { set("ClawAttack", true); }
void LionController::ClawAttackExit() { set("ClawAttack", false); }

void LionController::Register(platform::TypeRegistry& registry) {
  registry.add<LionController>("LionController")
      .op("MoveForward", &LionController::MoveForward)
      .op("MoveForwardToidal", &LionController::MoveForwardToidal)
      .op("Backward", &LionController::Backward)
      .op("BackwardToIdel", &LionController::BackwardToIdel)
      .op("Jump", &LionController::Jump)
      .op("JumpExit", &LionController::JumpExit)
      .op("RightMove", &LionController::RightMove)
      .op("RighExit", &LionController::RighExit)
      .op("LeftMove", &LionController::LeftMove)
      .op("LeftExit", &LionController::LeftExit)
      .op("Run", &LionController::Run)
      .op("RunExit", &LionController::RunExit)
      .op("ClawAttack", &LionController::ClawAttack)
      .op("ClawAttackExit", &LionController::ClawAttackExit);
}
