/*
 * Keeps what the advert network wants on screen and works out where it goes. The network's show
 * and hide calls set the current full-screen showing and the banners by id, and drawing code reads
 * them back. Layouts are computed afresh from the window size on each call, so a resize needs no
 * notice. A released pointer is only passed on to the current showing; the showing stays up until
 * hideFullScreen() is called for it.
 */
#include "platform/ui/AdOverlay.h"

#include <algorithm>

#include "platform/ads/AdTypes.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"

namespace platform {

namespace {

constexpr glm::vec2 kReference{1920, 1080};   // the layout's reference size
constexpr glm::vec2 kBannerSize{840, 130};    // the standard banner, reference pixels

UiRect scaled(glm::vec2 origin, float scale, glm::vec2 min, glm::vec2 size) {
  return UiRect{origin + min * scale, size * scale};
}

}  // namespace

AdOverlay::AdOverlay(std::vector<HouseAdvert> houseAdverts) : houseAdverts_(std::move(houseAdverts)) {}

std::vector<AdOverlay::HouseAdvert> AdOverlay::houseAdvertsFrom(const Settings& settings) {
  std::vector<HouseAdvert> out;
  const nlohmann::json& list = settings.get("ads.houseAdverts");
  if (list.is_null()) return out;
  if (!list.is_array()) {
    log::warn("{}\"ads.houseAdverts\" should be a list; showing the network's own text", settings.sourceLabel());
    return out;
  }
  for (size_t i = 0; i < list.size(); ++i) {
    const nlohmann::json& entry = list[i];
    auto text = [&](const char* key) {
      // Yields an empty string for a missing key, a value that is not text, or an entry that is
      // not an object, so only "title" needs a check.
      const auto it = entry.is_object() ? entry.find(key) : entry.end();
      return it != entry.end() && it->is_string() ? it->get<std::string>() : std::string();
    };
    if (!entry.is_object() || text("title").empty()) {
      log::warn("{}\"ads.houseAdverts\" entry {} needs a \"title\"; left out", settings.sourceLabel(), i);
      continue;
    }
    out.push_back({text("title"), text("text"), text("picture")});
  }
  return out;
}

void AdOverlay::showFullScreen(const std::shared_ptr<ads::AdShowing>& showing) {
  current_ = showing;
  if (houseAdverts_.empty()) {
    shownAdvert_ = {showing->content().title, showing->content().text, {}};
  } else {
    // The counter only grows and the remainder picks the advert: with three adverts the showings
    // get 0, 1, 2, 0 and so on.
    shownAdvert_ = houseAdverts_[nextAdvert_ % houseAdverts_.size()];
    ++nextAdvert_;
  }
}

void AdOverlay::hideFullScreen(const std::shared_ptr<ads::AdShowing>& showing) {
  // A late hide for an earlier showing must not take down the one that has since replaced it.
  if (current_ == showing) current_.reset();
}

// Showing an id that is already present replaces its strip.
void AdOverlay::showBanner(const ads::BannerStrip& strip) { banners_[strip.id] = strip; }

void AdOverlay::hideBanner(int id) { banners_.erase(id); }

AdOverlay::FullScreenLayout AdOverlay::fullScreenLayout(glm::vec2 window) {
  FullScreenLayout l;
  l.scale = std::min(window.x / kReference.x, window.y / kReference.y);
  // In a 2560 × 1080 window the scale is min(1.33, 1) = 1 and the origin is (320, 0), so the
  // card's left edge lies at 320 + 160 = 480.
  const glm::vec2 origin = (window - kReference * l.scale) * 0.5f;  // the reference box, centred
  l.card = scaled(origin, l.scale, {160, 110}, {1600, 860});
  l.picture = scaled(origin, l.scale, {220, 230}, {800, 600});
  l.title = scaled(origin, l.scale, {1060, 260}, {620, 120});
  l.text = scaled(origin, l.scale, {1060, 400}, {620, 320});
  l.countdown = scaled(origin, l.scale, {1630, 130}, {100, 100});
  l.close = scaled(origin, l.scale, {1500, 130}, {110, 100});
  l.footer = scaled(origin, l.scale, {220, 860}, {1480, 80});
  return l;
}

UiRect AdOverlay::bannerRect(int position, glm::vec2 window) {
  const float scale = std::min(window.x / kReference.x, window.y / kReference.y);
  const glm::vec2 size = kBannerSize * scale;
  // Starts at the top centre; each case changes only the coordinates that differ from that.
  glm::vec2 min{(window.x - size.x) * 0.5f, 0};
  switch (position) {
    case ads::AdPosition::Bottom: min.y = window.y - size.y; break;
    case ads::AdPosition::TopLeft: min.x = 0; break;
    case ads::AdPosition::TopRight: min.x = window.x - size.x; break;
    case ads::AdPosition::BottomLeft: min = {0, window.y - size.y}; break;
    case ads::AdPosition::BottomRight: min = window - size; break;
    case ads::AdPosition::Center: min = (window - size) * 0.5f; break;
    default: break;  // Top, and any code the network does not know
  }
  return UiRect{min, size};
}

void AdOverlay::pointerReleased(glm::vec2 pixel, glm::vec2 window) {
  if (!current_) return;
  const FullScreenLayout l = fullScreenLayout(window);
  // The close button lies inside the card, so it must be tested first or a press on it would count
  // as a click. Points outside the card do nothing.
  if (l.close.contains(pixel)) {
    (void)current_->requestClose();
  } else if (l.card.contains(pixel)) {
    current_->click();
  }
}

}  // namespace platform
