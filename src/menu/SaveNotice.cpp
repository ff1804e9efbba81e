/*
 * Polls the key-value store from update and switches one banner between hidden and shown. The
 * banner's own active flag is the state: while it is off, update looks for a pending notice, and
 * while it is on, update counts the time. The timer and the button both end in Dismiss, which
 * hides the banner and clears the notice.
 */
#include "menu/SaveNotice.h"

#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"
#include "platform/save/KeyValueStore.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Widgets.h"

namespace {
constexpr float kBannerHeight = 120;  // reference pixels of a 1920x1080 canvas
constexpr float kFontSize = 30;
}  // namespace

SaveNotice& SaveNotice::install(platform::World& world) {
  platform::GameObject& object = world.createObject("SaveNotice");
  world.dontDestroyOnLoad(object);
  return object.addComponent<SaveNotice>();
}

void SaveNotice::awake() {
  gameObject().addComponent<platform::Canvas>().sortOrder = kSortOrder;
  gameObject().addComponent<platform::RectTransform>();

  platform::GameObject& banner = world().createObject("Banner", &gameObject());
  auto& place = banner.addComponent<platform::RectTransform>();
  // Anchored to both top corners with no extra width, the banner is as wide as its parent, and the
  // pivot on its top edge makes it hang down from there.
  place.anchorMin = {0, 1};
  place.anchorMax = {1, 1};
  place.pivot = {0.5f, 1};
  place.sizeDelta = {0, kBannerHeight};
  auto& back = banner.addComponent<platform::Image>();
  back.color = {0.55f, 0.12f, 0.08f, 0.92f};
  auto& button = banner.addComponent<platform::Button>();
  button.onClick.addListener([this] { Dismiss(); });

  platform::GameObject& label = world().createObject("Text", &banner);
  auto& labelPlace = label.addComponent<platform::RectTransform>();
  labelPlace.anchorMin = {0, 0};
  labelPlace.anchorMax = {1, 1};
  // Relative to the stretched anchors: on a 1920 by 120 banner the label is 1860 by 100.
  labelPlace.sizeDelta = {-60, -20};
  auto& text = label.addComponent<platform::Text>();
  text.fontSize = kFontSize;
  text.alignment = platform::TextAlignment::MiddleCenter;
  text_ = &text;
  banner_ = &banner;
  // Only the child is switched off; this object stays active so that update keeps polling.
  banner.setActive(false);
}

void SaveNotice::update() {
  auto* store = world().service<platform::KeyValueStore>();
  if (store == nullptr || !banner_ || !text_) return;
  if (!banner_->activeSelf()) {
    if (!store->pendingNotice()) return;
    text_->text = store->pendingNotice()->text;
    shownFor_ = 0;
    banner_->setActive(true);
    return;
  }
  // Unscaled time keeps the countdown running while the game's time scale is 0.
  shownFor_ += time().unscaledDeltaTime;
  if (shownFor_ >= kShowSeconds) Dismiss();
}

void SaveNotice::Dismiss() {
  // A call while the banner is hidden must not clear a notice the player has yet to see.
  if (!banner_ || !banner_->activeSelf()) return;
  banner_->setActive(false);
  // A notice left in the store would bring the banner back on the next update.
  if (auto* store = world().service<platform::KeyValueStore>()) store->clearNotice();
}

std::string SaveNotice::shownText() const {
  return banner_ && banner_->activeInHierarchy() && text_ ? text_->text : std::string();
}

void SaveNotice::Register(platform::TypeRegistry& registry) {
  registry.add<SaveNotice>("SaveNotice").op("Dismiss", &SaveNotice::Dismiss);
}
