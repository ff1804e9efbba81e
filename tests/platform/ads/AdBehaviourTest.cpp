/*
 * Loads a settings file with good, mistyped and out-of-range advert values and checks both the
 * resulting AdBehaviour and the warnings logged on the way.
 */
#include "platform/ads/AdBehaviour.h"

#include <gtest/gtest.h>

#include "support/TempContent.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"

namespace {

TEST(AdBehaviour, ReadsTheNetworkSectionAndReportsBadValuesNamingTheFile) {
  test::TempContent content;
  const auto file = content.write("settings.json", R"({"ads": {"network": {
      "loadDelay": 0.25, "fillRate": "high", "showFailureRate": 1.5, "showLength": 0,
      "houseText": "Fly!"}}})");
  // Capturing starts before the file is loaded, so warnings from loading and from fromSettings are
  // both caught.
  platform::log::ScopedCapture log;
  const auto settings = platform::Settings::load(file);
  const auto b = platform::ads::AdBehaviour::fromSettings(settings);
  EXPECT_DOUBLE_EQ(b.loadDelaySeconds, 0.25);
  EXPECT_DOUBLE_EQ(b.fillRate, 1.0);         // wrong type: the default
  EXPECT_DOUBLE_EQ(b.showFailureRate, 1.0);  // out of range: clamped
  // The key is showLength but the field is showSeconds; 0 is accepted as it stands.
  EXPECT_DOUBLE_EQ(b.showSeconds, 0.0);
  EXPECT_EQ(b.houseText, "Fly!");
  EXPECT_TRUE(log->contains(file.string() + ": \"ads.network.fillRate\" should be a number; using the default"));
  EXPECT_TRUE(log->contains(file.string() + ": \"ads.network.showFailureRate\" = 1.5 is out of range; using 1"));
}

}  // namespace
