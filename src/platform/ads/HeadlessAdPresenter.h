#pragma once
// The presenter of a run with no window: it "watches" every full-screen advert for its whole
// length and then closes it, and keeps the banners it was given so tests can see them. A test
// can make it leave adverts open and close (or tap) them itself.

#include <map>
#include <memory>

#include "platform/ads/AdPresenter.h"

namespace platform::ads {

class HeadlessAdPresenter final : public AdPresenter {
 public:
  enum class Viewer { WatchToEnd, LeaveOpen };

  void showFullScreen(const std::shared_ptr<AdShowing>& showing) override;
  void hideFullScreen(const std::shared_ptr<AdShowing>& showing) override;
  void showBanner(const BannerStrip& strip) override;
  void hideBanner(int id) override;

  void setViewer(Viewer viewer) { viewer_ = viewer; }
  // The advert on screen, or null.
  [[nodiscard]] const std::shared_ptr<AdShowing>& current() const { return current_; }
  // Presses the close button of the advert on screen; false when there is none or it refused.
  bool closeNow();
  [[nodiscard]] const std::map<int, BannerStrip>& banners() const { return banners_; }

 private:
  Viewer viewer_ = Viewer::WatchToEnd;
  std::shared_ptr<AdShowing> current_;
  std::map<int, BannerStrip> banners_;  // by banner id
};

}  // namespace platform::ads
