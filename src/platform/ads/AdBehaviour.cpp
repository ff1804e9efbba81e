/*
 * Builds the advert network's behaviour from settings, using the struct's own initial values as
 * the defaults. Each read passes the field's present value as its fallback, so the defaults are
 * kept in one place, the header. Numbers go through readClamped, while the flag and the texts are
 * taken as read.
 */
#include "platform/ads/AdBehaviour.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/core/Settings.h"

namespace platform::ads {
namespace {

double readClamped(const Settings& s, const char* key, double fallback, double lo, double hi) {
  const std::string path = std::string("ads.network.") + key;
  // The value passes through float, so it carries about seven significant digits although the
  // fields are double.
  const double v = s.getFloat(path, static_cast<float>(fallback));
  const double clamped = std::clamp(v, lo, hi);
  // A fillRate of 1.5 is reported and becomes 1; a value already in range compares equal and logs
  // nothing.
  if (clamped != v) {
    log::warn("{}\"{}\" = {} is out of range; using {}", s.sourceLabel(), path, v, clamped);
  }
  return clamped;
}

}  // namespace

AdBehaviour AdBehaviour::fromSettings(const Settings& s) {
  // In seconds this is over thirty years, so for times the lower bound of 0 is the one that
  // matters.
  constexpr double kNoLimit = 1e9;
  AdBehaviour b;
  b.loadDelaySeconds = readClamped(s, "loadDelay", b.loadDelaySeconds, 0, kNoLimit);
  b.fillRate = readClamped(s, "fillRate", b.fillRate, 0, 1);
  b.loadFailureRate = readClamped(s, "loadFailureRate", b.loadFailureRate, 0, 1);
  b.showFailureRate = readClamped(s, "showFailureRate", b.showFailureRate, 0, 1);
  b.showSeconds = readClamped(s, "showLength", b.showSeconds, 0, kNoLimit);
  b.interstitialCloseAfterSeconds = readClamped(s, "interstitialCloseAfter", b.interstitialCloseAfterSeconds, 0, kNoLimit);
  b.rewardedCloseAfterSeconds = readClamped(s, "rewardedCloseAfter", b.rewardedCloseAfterSeconds, 0, kNoLimit);
  b.serveNothing = s.getBool("ads.network.serveNothing", b.serveNothing);
  b.houseTitle = s.getString("ads.network.houseTitle", b.houseTitle);
  b.houseText = s.getString("ads.network.houseText", b.houseText);
  b.bannerText = s.getString("ads.network.bannerText", b.bannerText);
  return b;
}

}  // namespace platform::ads
