#include "rewards/SpinManager.h"

#include <charconv>
#include <cstdio>
#include <limits>
#include <optional>

#include "menu/AudioManager.h"
#include "menu/CurrencyManager.h"
#include "platform/analytics/AnalyticsSdk.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"
#include "platform/save/KeyValueStore.h"
#include "platform/services/LocalClock.h"
#include "platform/ui/Widgets.h"
#include "rewards/LabelPulse.h"
#include "rewards/SpinWheel.h"

namespace {

const glm::vec4 kGreen{0, 1, 0, 1};               // the engine's standard green and yellow
const glm::vec4 kYellow{1, 0.92f, 0.016f, 1};
constexpr const char* kDueText = "00:00:00";

bool shown(const platform::Ref<platform::GameObject>& object) { return object && object->activeSelf(); }

// The whole of text as an unsigned 64-bit decimal number, or nothing.
std::optional<std::uint64_t> parseTicks(const std::string& text) {
  std::uint64_t value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (ec != std::errc() || ptr != end || text.empty()) return std::nullopt;
  return value;
}

}  // namespace

std::uint64_t SpinManager::nowTicks() const {
  const auto* clock = world().service<platform::LocalClock>();
  return clock != nullptr ? clock->nowTicks() : platform::LocalClock::ticksOf(platform::LocalClock::localNow());
}

void SpinManager::start() {
  auto& saved = platform::KeyValueStore::of(world());
  // The timer's keys are written together: a kill between them leaves no half-started timer.
  platform::KeyValueStore::Transaction together(saved);
  std::optional<std::uint64_t> last;
  if (saved.hasKey(kLastFreeSpinKey)) {
    last = parseTicks(saved.getString(kLastFreeSpinKey));
    // A damaged time is no time at all: the timer starts again as on the first run.
    if (!last) {
      platform::log::warn("saved \"{}\" is not a time; the free-spin timer starts again", kLastFreeSpinKey);
      saved.deleteKey(kHasFreeSpinKey);
    }
  }
  if (!last) {
    last = nowTicks();
    saved.setString(kLastFreeSpinKey, std::to_string(*last));
  }
  if (!saved.hasKey(kHasFreeSpinKey)) saved.setInt(kHasFreeSpinKey, 1);
  together.commit();
  lastFreeSpinUsed = *last;
  // A spin the game was killed in pays its prize now, on the wheel's panel.
  if (_spinWheel && _spinWheel->PayOwedPrize()) {
    isSpinPanelOpened = true;
    setActive(_spinPanel, true);
  }

  if (HasFreeSpin()) {
    if (MainTimeTxt) {
      MainTimeTxt->color = kGreen;
      MainTimeTxt->text = kSpinNow;
    }
    if (TimeAnimator) TimeAnimator->setEnabled(true);
  } else {
    if (TimeAnimator) TimeAnimator->setEnabled(false);
    setActive(FreeSpinBtn, false);
    setActive(SpinBtn, true);
    setActive(AdSpinBtn, true);
  }
}

void SpinManager::fixedUpdate() {
  // The paid spin takes presses only while the wallet holds its price.
  if (auto* paid = SpinBtn ? SpinBtn->getComponent<platform::Button>() : nullptr; paid != nullptr && CurrencyManager::instance) {
    paid->interactable = CurrencyManager::instance->GetCoins() >= SpinWheel::kSpinPrice;
  }
  if (shown(FreeSpinBtn)) return;  // a free spin is on offer already
  UpdateText();
  if (HasFreeSpin()) showFreeSpinWaiting();
}

void SpinManager::showFreeSpinWaiting() {
  if (MainTimeTxt) {
    MainTimeTxt->color = kGreen;
    MainTimeTxt->text = kSpinNow;
  }
  if (TimeAnimator) TimeAnimator->setEnabled(true);
  setActive(FreeSpinBtn, true);
  setActive(SpinBtn, false);
  setActive(AdSpinBtn, false);
}

float SpinManager::remainingSeconds() const {
  // Unsigned on purpose: a saved time after now (a clock set back) is an enormous wait already
  // over, so the free spin is on offer at once.
  const std::uint64_t elapsedMs = (nowTicks() - lastFreeSpinUsed) / platform::LocalClock::kTicksPerMillisecond;
  return (TimeToOpen - static_cast<float>(elapsedMs)) / 1000.0f;
}

bool SpinManager::HasFreeSpin() {
  if (platform::KeyValueStore::of(world()).getInt(kHasFreeSpinKey, 0) > 0) return true;
  if (remainingSeconds() < 0) {
    if (timeText) timeText->text = kDueText;
    if (MainTimeTxt) MainTimeTxt->text = kDueText;
    return true;
  }
  return false;
}

std::string SpinManager::countdownText(int seconds) {
  char buffer[48];
  std::snprintf(buffer, sizeof buffer, "%dh %02dm %02ds", seconds / 3600, (seconds % 3600) / 60, (seconds % 3600) % 60);
  return buffer;
}

void SpinManager::UpdateText() {
  // Whole seconds, kept inside what the label can show (a time long past reads 0).
  const float remaining = remainingSeconds();
  const int s = remaining <= 0 ? 0
                : remaining >= static_cast<float>(std::numeric_limits<int>::max()) ? std::numeric_limits<int>::max()
                                                                                   : static_cast<int>(remaining);
  const std::string text = countdownText(s);
  if (timeText) timeText->text = text;
  if (MainTimeTxt) MainTimeTxt->text = text;
}

void SpinManager::UseFreeSpin() {
  // A free spin pressed while the wheel still turns would be used up for no spin: it waits.
  if (_spinWheel && _spinWheel->spinning) return;
  playSound("ButtonClick");
  auto& saved = platform::KeyValueStore::of(world());
  // The free spin used and the prize it draws are one commit (SpinWheel's header).
  platform::KeyValueStore::Transaction together(saved);
  lastFreeSpinUsed = nowTicks();
  saved.setString(kLastFreeSpinKey, std::to_string(lastFreeSpinUsed));
  setActive(FreeSpinBtn, false);
  setActive(SpinBtn, true);
  setActive(AdSpinBtn, true);
  if (MainTimeTxt) MainTimeTxt->color = kYellow;
  if (TimeAnimator) TimeAnimator->setEnabled(false);
  saved.setInt(kHasFreeSpinKey, 0);
  if (_spinWheel) _spinWheel->Spin(0);
  together.commit();
  saved.save();
}

void SpinManager::UsePaidSpin() {
  playSound("ButtonClick");
  if (_spinWheel) _spinWheel->Spin(1);
}

void SpinManager::OpenSpinPanel() {
  playSound("ButtonClick");
  isSpinPanelOpened = true;
  setActive(_spinPanel, true);
  if (auto* analytics = world().service<platform::analytics::AnalyticsSdk>()) analytics->logEvent("SpinPanel_clicked");
}

void SpinManager::CloseSpinPanel() {
  playSound("ButtonClick");
  isSpinPanelOpened = false;
  setActive(_spinPanel, false);
}

void SpinManager::Register(platform::TypeRegistry& registry) {
  registry.add<SpinManager>("SpinManager")
      .field("FreeSpinBtn", &SpinManager::FreeSpinBtn)
      .field("AdSpinBtn", &SpinManager::AdSpinBtn)
      .field("SpinBtn", &SpinManager::SpinBtn)
      .field("timeText", &SpinManager::timeText)
      .field("MainTimeTxt", &SpinManager::MainTimeTxt)
      .field("TimeAnimator", &SpinManager::TimeAnimator)
      .field("TimeToOpen", &SpinManager::TimeToOpen)
      .field("_spinPanel", &SpinManager::_spinPanel)
      .field("_spinWheel", &SpinManager::_spinWheel)
      .op("UseFreeSpin", &SpinManager::UseFreeSpin)
      .op("UsePaidSpin", &SpinManager::UsePaidSpin)
      .op("OpenSpinPanel", &SpinManager::OpenSpinPanel)
      .op("CloseSpinPanel", &SpinManager::CloseSpinPanel);
}
