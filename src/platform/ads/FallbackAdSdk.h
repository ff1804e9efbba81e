#pragma once
// The fallback interstitial network's SDK: an interstitial cached ahead of time at a named
// location and shown from there. The game uses only the default location. Scripts reach it
// with world().service<platform::ads::FallbackAdSdk>().

#include <string>

namespace platform::ads {

class FallbackAdSdk {
 public:
  static constexpr const char* kDefaultLocation = "Default";

  virtual ~FallbackAdSdk() = default;

  // Starts caching an interstitial at the location (nothing happens if one is cached or coming).
  virtual void cacheInterstitial(const std::string& location) = 0;
  // True once an interstitial is cached there and until it is shown.
  [[nodiscard]] virtual bool hasInterstitial(const std::string& location) const = 0;
  // Shows the cached interstitial; nothing when none is cached.
  virtual void showInterstitial(const std::string& location) = 0;
};

}  // namespace platform::ads
