/*
 * Hands the caller's registry to three script classes, each through its own static Register.
 */
#include "ads/AdScripts.h"

#include "ads/AdsManager.h"
#include "ads/AnalyticsInit.h"
#include "ads/RewardedAdManager.h"

void registerAdScripts(platform::TypeRegistry& registry) {
  AdsManager::Register(registry);
  RewardedAdManager::Register(registry);
  AnalyticsInit::Register(registry);
}
