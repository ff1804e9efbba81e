/*
 * Hands the caller's registry to the Register function of each script included here, so one call
 * makes the whole group known.
 */
#include "rewards/RewardScripts.h"

#include "rewards/LabelPulse.h"
#include "rewards/RewardAdPanels.h"
#include "rewards/SpinManager.h"
#include "rewards/SpinWheel.h"
#include "rewards/SpinWheelArrow.h"

void registerRewardScripts(platform::TypeRegistry& registry) {
  SpinWheel::Register(registry);
  SpinWheelArrow::Register(registry);
  SpinManager::Register(registry);
  LabelPulse::Register(registry);
  RewardAdPanels::Register(registry);
}
