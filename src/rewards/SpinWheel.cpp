#include "rewards/SpinWheel.h"

#include <cmath>
#include <string>

#include "menu/AudioManager.h"
#include "menu/CurrencyManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"
#include "platform/save/KeyValueStore.h"
#include "platform/ui/Widgets.h"

namespace {

// The label of a slot: the amount and a space when it adds, then the name.
std::string amountAndName(const RG_Reward& r, const char* withoutAmount) {
  return (r.addValue ? std::to_string(r.value) + " " : std::string(withoutAmount)) + r._name;
}

}  // namespace

void SpinWheel::start() {
  InitializeWheel();
  spinning = false;
  anglePerItem = prize.empty() ? 0.0f : static_cast<float>(360 / static_cast<int>(prize.size()));
  initProbaility();
}

void SpinWheel::InitializeWheel() {
  for (size_t i = 0; i < prize.size(); ++i) {
    if (i < _rewardSprites.size() && _rewardSprites[i]) _rewardSprites[i]->sprite = prize[i]._sp;
    // A slot without an amount keeps a leading space on the wheel.
    if (i < _rewardTexts.size() && _rewardTexts[i]) _rewardTexts[i]->text = amountAndName(prize[i], " ");
  }
}

void SpinWheel::initProbaility() {
  _probabilityList.clear();
  for (size_t i = 0; i < prize.size(); ++i) {
    for (int n = 0; n < prize[i].priority; ++n) _probabilityList.push_back(static_cast<int>(i));
  }
}

int SpinWheel::GetRewardNumber() {
  if (_probabilityList.empty()) return 0;
  const int k = world().random().range(0, static_cast<int>(_probabilityList.size()));
  const int slot = _probabilityList[static_cast<size_t>(k)];
  platform::log::line("Number: " + std::to_string(slot));
  return slot;
}

void SpinWheel::Spin(int paid) {
  if (spinning) return;
  // Nothing to win on a wheel whose slots all weigh nothing.
  if (_probabilityList.empty()) return;
  // A paid spin needs the whole price in the wallet: without it there is no spin, so no prize
  // is paid for coins that were never taken.
  if (paid == 1 && (!CurrencyManager::instance || CurrencyManager::instance->GetCoins() < kSpinPrice)) {
    platform::log::line("Not enough coins for a spin");
    return;
  }
  auto& saved = platform::KeyValueStore::of(world());
  // The cost and the prize it buys, one commit (see the header).
  platform::KeyValueStore::Transaction together(saved);
  if (paid == 1) CurrencyManager::instance->SubtractCoins(kSpinPrice);
  randomTime = world().random().rangeInclusive(kMinTurns, kMaxTurns);
  itemNumber = GetRewardNumber();
  saved.setInt(kOwedPrizeKey, itemNumber);
  together.commit();
  startRoutine(SpinTheWheel(static_cast<float>(randomTime * kSecondsPerTurn),
                            anglePerItem * static_cast<float>(itemNumber) + static_cast<float>(randomTime) * 360.0f));
}

platform::Routine SpinWheel::SpinTheWheel(float time, float maxAngle) {
  spinning = true;
  finalAngle_ = maxAngle;
  double elapsed = 0;
  const float startAngle = currentAngle();
  const float total = maxAngle - startAngle;
  const int c = animationCurves.empty() ? -1 : world().random().range(0, static_cast<int>(animationCurves.size()));
  platform::log::line("Animation Curve No. : " + std::to_string(c));
  while (elapsed < time) {
    const float t = static_cast<float>(elapsed / time);
    const float done = c < 0 ? t : animationCurves[static_cast<size_t>(c)].evaluate(t);
    setAngle(startAngle + total * done);
    elapsed += this->time().deltaTime;
    co_await platform::nextFrame();
  }
  finishSpin();
}

void SpinWheel::finishSpin() {
  setAngle(finalAngle_);
  spinning = false;
  GiveReward();
}

void SpinWheel::onDisable() {
  if (spinning) finishSpin();
}

void SpinWheel::GiveReward() {
  if (itemNumber < 0 || static_cast<size_t>(itemNumber) >= prize.size()) return;
  const RG_Reward& r = prize[static_cast<size_t>(itemNumber)];
  if (rewardPanelsprite) rewardPanelsprite->sprite = r._sp;
  if (rewardPaneltext) rewardPaneltext->text = amountAndName(r, "");
  if (rewardPanel) rewardPanel->setActive(true);
  playSound("CheckPoint");

  auto& saved = platform::KeyValueStore::of(world());
  // The prize and the end of its debt, one commit.
  platform::KeyValueStore::Transaction together(saved);
  const int old = r.addValue ? saved.getInt(r.prefsValue, 0) : 0;
  if (CurrencyManager::instance && r.prefsValue == CurrencyManager::instance->_coinsPref) {
    CurrencyManager::instance->AddCoins(r.value);
  } else {
    saved.setInt(r.prefsValue, old + r.value);
  }
  saved.deleteKey(kOwedPrizeKey);
  together.commit();
  platform::log::line("Prize " + r.prefsValue + " : " + std::to_string(old + r.value));
}

bool SpinWheel::PayOwedPrize() {
  auto& saved = platform::KeyValueStore::of(world());
  if (!saved.hasKey(kOwedPrizeKey)) return false;
  const int slot = saved.getInt(kOwedPrizeKey, -1);
  if (slot < 0 || static_cast<size_t>(slot) >= prize.size()) {
    platform::log::warn("saved \"{}\" names no slot of the wheel ({}); it is dropped", kOwedPrizeKey, slot);
    saved.deleteKey(kOwedPrizeKey);
    return false;
  }
  platform::log::line("A spin left unpaid is paid now");
  itemNumber = slot;
  // At rest as the spin would have left it: the slot under the pointer.
  setAngle(static_cast<float>(360 / static_cast<int>(prize.size()) * slot));
  GiveReward();
  return true;
}

float SpinWheel::currentAngle() const {
  const glm::vec3 right = transform().localRotation * glm::vec3(1, 0, 0);
  float degrees = glm::degrees(std::atan2(-right.y, right.x));
  if (degrees < 0) degrees += 360.0f;
  return degrees >= 360.0f ? 0.0f : degrees;
}

void SpinWheel::setAngle(float degrees) {
  // Wrapped first: a float quaternion keeps a small angle more exactly than one of many turns.
  transform().localRotation = platform::eulerDegrees(glm::vec3(0, 0, std::fmod(degrees, 360.0f)));
}

void SpinWheel::Register(platform::TypeRegistry& registry) {
  registry.add<SpinWheel>("SpinWheel")
      .field("prize", &SpinWheel::prize)
      .field("animationCurves", &SpinWheel::animationCurves)
      .field("_rewardSprites", &SpinWheel::_rewardSprites)
      .field("_rewardTexts", &SpinWheel::_rewardTexts)
      .field("rewardPanel", &SpinWheel::rewardPanel)
      .field("rewardPanelsprite", &SpinWheel::rewardPanelsprite)
      .field("rewardPaneltext", &SpinWheel::rewardPaneltext)
      .op("Spin", &SpinWheel::Spin);
}
