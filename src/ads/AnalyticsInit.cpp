#include "ads/AnalyticsInit.h"

#include <string>

#include "platform/analytics/AnalyticsSdk.h"
#include "platform/core/Log.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"

namespace analytics = platform::analytics;

void AnalyticsInit::start() {
  auto* sdk = world().service<analytics::AnalyticsSdk>();
  if (sdk == nullptr) return;
  // The SDK runs the answer on its own thread and joins that thread before it goes, so the
  // pointer outlives every answer.
  sdk->checkAndFixDependencies([sdk](analytics::DependencyStatus status) {
    if (status == analytics::DependencyStatus::Available) {
      sdk->obtainDefaultInstance();
      platform::log::line(kInitialisedLine);
    } else {
      platform::log::error("{}{}", kUnresolvedLine, analytics::name(status));
    }
  });
}

void AnalyticsInit::Register(platform::TypeRegistry& registry) { registry.add<AnalyticsInit>("AnalyticsInit"); }
