/*
 * Each component's start launches a coroutine that waits in game seconds and then acts, while the
 * registration function ties the names used in scene files to the types and their members.
 */
#include "platform/core/BuiltinComponents.h"

#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"

namespace platform {

void LoadSceneAfterDelay::start() { startRoutine(loadLater()); }

Routine LoadSceneAfterDelay::loadLater() {
  co_await waitForSeconds(delay);
  world().scenes().loadSceneAsync(scene);
}

void CallAfterDelay::start() { startRoutine(callLater()); }

Routine CallAfterDelay::callLater() {
  co_await waitForSeconds(delay);
  onTime.invoke();
  // The period is read again after each call, so setting it to 0 or less ends the routine. With
  // delay 1 and repeatEvery 2, calls come about 1, 3 and 5 seconds after start.
  while (repeatEvery > 0) {
    co_await waitForSeconds(repeatEvery);
    onTime.invoke();
  }
}

void registerBuiltinComponents(TypeRegistry& registry) {
  registry.add<LoadSceneAfterDelay>("LoadSceneAfterDelay")
      .field("scene", &LoadSceneAfterDelay::scene)
      .field("delay", &LoadSceneAfterDelay::delay);
  registry.add<CallAfterDelay>("CallAfterDelay")
      .field("delay", &CallAfterDelay::delay)
      .field("repeatEvery", &CallAfterDelay::repeatEvery)
      .field("onTime", &CallAfterDelay::onTime);
}

}  // namespace platform
