#pragma once
// A banner of the primary advert SDK: made with a unit, a size and a position, then loaded; it
// shows itself once it has loaded, until it is hidden or destroyed.

#include "platform/ads/AdEvent.h"
#include "platform/ads/AdTypes.h"

namespace platform::ads {

class BannerView {
 public:
  virtual ~BannerView() = default;

  virtual void loadAd(const AdRequest& request) = 0;
  virtual void show() = 0;
  virtual void hide() = 0;
  // Removes the banner from the screen for good; later calls do nothing.
  virtual void destroy() = 0;

  AdEvent<> onAdLoaded;
  AdEvent<const AdError&> onAdFailedToLoad;
};

}  // namespace platform::ads
