#pragma once
// Puts the local advert network's house adverts in front of the player: a full-screen panel
// over the game (title, text, countdown, a close button once the showing allows it) and a
// banner strip. The UI layer implements it over the game window; HeadlessAdPresenter stands in
// when there is no window. Every call comes on the script thread.
//
// The presenter draws and forwards the player's presses (AdShowing::requestClose, click); the
// network decides the timing and what a showing pays.

#include <memory>
#include <string>

#include "platform/ads/AdShowing.h"

namespace platform::ads {

// A banner on screen.
struct BannerStrip {
  int id = 0;          // unique per banner object
  int position = 0;    // an AdPosition code
  std::string unitId;
  std::string text;
};

class AdPresenter {
 public:
  virtual ~AdPresenter() = default;

  // Shows the advert over the game until hideFullScreen for the same showing.
  virtual void showFullScreen(const std::shared_ptr<AdShowing>& showing) = 0;
  virtual void hideFullScreen(const std::shared_ptr<AdShowing>& showing) = 0;
  // Shows the strip (again, if already shown) / removes it.
  virtual void showBanner(const BannerStrip& strip) = 0;
  virtual void hideBanner(int id) = 0;
};

}  // namespace platform::ads
