/*
 * Draws nothing: it remembers the full-screen showing and the banner strips it is handed. Hiding
 * clears the showing only if it is still the current one, so a late hide leaves a newer advert
 * alone.
 */
#include "platform/ads/HeadlessAdPresenter.h"

namespace platform::ads {

void HeadlessAdPresenter::showFullScreen(const std::shared_ptr<AdShowing>& showing) {
  current_ = showing;
  if (viewer_ == Viewer::WatchToEnd) showing->watchToEnd();
}

void HeadlessAdPresenter::hideFullScreen(const std::shared_ptr<AdShowing>& showing) {
  if (current_ == showing) current_.reset();
}

void HeadlessAdPresenter::showBanner(const BannerStrip& strip) { banners_[strip.id] = strip; }

void HeadlessAdPresenter::hideBanner(int id) { banners_.erase(id); }

bool HeadlessAdPresenter::closeNow() { return current_ != nullptr && current_->requestClose(); }

}  // namespace platform::ads
