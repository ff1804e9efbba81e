// The button-driven model: each of LionController's operations sets its bool on the model's own
// state machine, and the model plays the matching state.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "creature/LionController.h"
#include "platform/animation/Animator.h"
#include "platform/core/SceneManager.h"
#include "scenarios/GameSceneWorld.h"

namespace {

struct ButtonModel : ::testing::Test {
  void SetUp() override {
    ASSERT_TRUE(game.loaded);
    platform::GameObject& model = game.world->instantiate(*game.world->scenes().prefab("props/button_dragon"));
    controller = model.getComponent<LionController>();
    animator = model.getComponent<platform::Animator>();
    ASSERT_NE(controller, nullptr);
    ASSERT_NE(animator, nullptr);
    game.run(0.1);
  }
  test::GameSceneWorld game{1, 1, 0};
  LionController* controller = nullptr;
  platform::Animator* animator = nullptr;
};

// Each operation, called twice (a repeat changes nothing), sets its parameter.
TEST_F(ButtonModel, EachOperationSetsItsFlag) {
  const struct {
    void (LionController::*op)();
    const char* parameter;
    bool value;
  } cases[] = {
      {&LionController::MoveForward, "Forward", true},
      {&LionController::MoveForwardToidal, "Forward", false},
      {&LionController::Backward, "BackWard", true},
      {&LionController::BackwardToIdel, "BackWard", false},
      {&LionController::Jump, "Jump", true},
      {&LionController::JumpExit, "Jump", false},
      {&LionController::RightMove, "Right", true},
      {&LionController::RighExit, "Right", false},
      {&LionController::LeftMove, "Left", true},
      {&LionController::LeftExit, "Left", false},
      {&LionController::Run, "Run", true},
      {&LionController::RunExit, "Run", false},
      {&LionController::ClawAttack, "ClawAttack", true},
      {&LionController::ClawAttackExit, "ClawAttack", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.parameter);
    for (int i = 0; i < 2; ++i) {
      (controller->*c.op)();
      EXPECT_EQ(animator->getBool(c.parameter), c.value);
    }
  }
}

// Backward clears Forward first; Forward leaves BackWard as it was. Walk, run and back play.
TEST_F(ButtonModel, BackwardClearsForwardButNotTheOtherWayRound) {
  controller->MoveForward();
  game.run(0.5);
  EXPECT_TRUE(animator->isInState("Walk"));
  controller->Run();
  game.run(0.5);
  EXPECT_TRUE(animator->isInState("Run"));
  controller->RunExit();
  controller->Backward();
  EXPECT_FALSE(animator->getBool("Forward"));
  EXPECT_TRUE(animator->getBool("BackWard"));
  game.run(1.0);
  EXPECT_TRUE(animator->isInState("Back"));
  controller->MoveForward();
  EXPECT_TRUE(animator->getBool("Forward"));
  EXPECT_TRUE(animator->getBool("BackWard"));
}

}  // namespace
