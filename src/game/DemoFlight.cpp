#include "game/DemoFlight.h"

#include "game/RunRecord.h"

#include "platform/core/World.h"
#include "platform/input/InputService.h"
#include "platform/input/ScriptedInput.h"
#include "platform/ui/Widgets.h"
#include "ui/GameUIManager.h"

namespace game {

namespace {

constexpr double kCloseStartPanel = 2.5;     // seconds of play before the start panel is closed
constexpr double kTakeOff = 3;               // seconds of play at the fly button
constexpr double kStopBeforeTakeOff = 0.3;   // seconds of standing still before it
constexpr double kClimbStraight = 1;         // seconds of climbing before flying on

}  // namespace

void DemoFlight::steer(platform::World& world) {
  auto* input = world.service<platform::InputService>();
  if (input == nullptr) return;
  // Forward, except around the take-off: it stops, then climbs straight up for a second.
  const double now = world.time().unscaledTime;
  const bool climbing = now >= kTakeOff - kStopBeforeTakeOff && (!tookOff_ || now < tookOffAt_ + kClimbStraight);
  input->setScriptedAxis("Vertical", climbing ? 0.0f : 1.0f);
  if (okKey_ < 2 && now >= kCloseStartPanel) {
    if (okKey_++ == 0) input->scripted().keyDown(platform::Key::Return);
    else input->scripted().keyUp(platform::Key::Return);
  }
  if (tookOff_ || now < kTakeOff) return;
  GameUIManager* ui = GameUIManager::Instance.get();
  if (ui != nullptr && ui->FlyButton && ui->FlyButton->isActiveAndEnabled()) tookOff_ = pressButton(world, *ui->FlyButton);
  tookOffAt_ = now;
}

}  // namespace game
