#pragma once
// The window's advert presenter: what the local advert network serves, over the game. A
// full-screen advert covers the window with one of the game's own house adverts (a creature or a
// mode, in turn), a countdown to its end and, once the network allows it, a close button; a
// rewarded advert says whether the reward is earned yet. Banners sit as a strip at their position
// code. While a full-screen advert is up it takes every pointer: the close button closes it
// (the network decides whether that forfeits a reward), and so does Escape; a tap elsewhere on
// the card is a click.
//
// The layout is worked out here, in window pixels, so the drawing (UiRenderer) and the pointer
// handling (UiService) agree on where the close button is. Every call comes on the script thread.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/ads/AdPresenter.h"
#include "platform/ui/RectTransform.h"

namespace platform {

class Settings;

class AdOverlay final : public ads::AdPresenter {
 public:
  // One house advert: what a full-screen advert shows.
  struct HouseAdvert {
    std::string title;
    std::string text;
    std::string picture;  // a picture name (content/ui/pictures)
  };

  // Where the parts of a full-screen advert lie, in window pixels.
  struct FullScreenLayout {
    UiRect card;       // the advert itself
    UiRect picture;
    UiRect title;
    UiRect text;
    UiRect countdown;  // the seconds left, in a disc
    UiRect close;      // the close button (drawn once closing is allowed)
    UiRect footer;     // the rewarded advert's note
    float scale = 1;   // window pixels per reference pixel (a 1920 × 1080 layout)
  };

  // The house adverts from settings "ads.houseAdverts" ([{title, text, picture}, ...]); with none,
  // each advert shows the network's own title and text.
  explicit AdOverlay(std::vector<HouseAdvert> houseAdverts);
  static std::vector<HouseAdvert> houseAdvertsFrom(const Settings& settings);

  void showFullScreen(const std::shared_ptr<ads::AdShowing>& showing) override;
  void hideFullScreen(const std::shared_ptr<ads::AdShowing>& showing) override;
  void showBanner(const ads::BannerStrip& strip) override;
  void hideBanner(int id) override;

  // The advert on screen, or null; what it shows.
  [[nodiscard]] const std::shared_ptr<ads::AdShowing>& current() const { return current_; }
  [[nodiscard]] const HouseAdvert& currentHouseAdvert() const { return shownAdvert_; }
  [[nodiscard]] const std::map<int, ads::BannerStrip>& banners() const { return banners_; }
  // The picture a banner shows beside its text: the first house advert's, or none.
  [[nodiscard]] std::string bannerPicture() const {
    return houseAdverts_.empty() ? std::string() : houseAdverts_.front().picture;
  }

  [[nodiscard]] static FullScreenLayout fullScreenLayout(glm::vec2 window);
  [[nodiscard]] static UiRect bannerRect(int position, glm::vec2 window);

  // A pointer released at this window pixel while a full-screen advert is up: the close button
  // asks to close, the rest of the card is a click. Nothing when no full-screen advert is up.
  void pointerReleased(glm::vec2 pixel, glm::vec2 window);

 private:
  std::vector<HouseAdvert> houseAdverts_;
  size_t nextAdvert_ = 0;             // the house advert the next showing gets
  HouseAdvert shownAdvert_;           // what the current showing shows
  std::shared_ptr<ads::AdShowing> current_;
  std::map<int, ads::BannerStrip> banners_;  // by banner id
};

}  // namespace platform
