// The coin label: shows the balance before its first frame and follows the wallet while enabled.

#include <gtest/gtest.h>

#include "WalletWorld.h"
#include "menu/CurrencyManager.h"
#include "menu/CurrencyUi.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/ui/Widgets.h"
#include "support/TempDir.h"

namespace {

// Follows one label through being enabled, disabled and enabled again, then checks a CurrencyUi
// that has no text to write to. The wallet scene is loaded first, and balance changes reach the
// label through the static coinsChangedEvent, so enabling must subscribe and disabling must
// unsubscribe.
TEST(CurrencyUi, ShowsTheBalanceAndFollowsItOnlyWhileEnabled) {
  test::TempDir data;
  test::TempContent content;
  test::WalletWorld run(data.path());
  run.loadWalletScene(content, 250);
  const size_t listenersBefore = CurrencyManager::coinsChangedEvent.listenerCount();

  platform::GameObject& label = run.world->createObject("CoinLabel");
  label.setActive(false);
  auto& text = label.addComponent<platform::Text>();
  auto& ui = label.addComponent<CurrencyUi>();
  // Set while the object is inactive, so the component already has its text when it is first
  // enabled.
  ui._coinsText = &text;
  platform::log::ScopedCapture captured;
  label.setActive(true);
  run.world->runFrame(1.0 / 60);
  EXPECT_EQ(text.text, "250");
  EXPECT_TRUE(ui._updatedOnce);
  EXPECT_TRUE(captured->contains("250"));

  CurrencyManager::instance->AddCoins(5);
  EXPECT_EQ(text.text, "255");
  label.setActive(false);
  EXPECT_EQ(CurrencyManager::coinsChangedEvent.listenerCount(), listenersBefore);
  // The wallet drops to 255 - 55 = 200 while the label keeps 255; the coin added after re-enabling
  // makes 201.
  CurrencyManager::instance->SubtractCoins(55);
  EXPECT_EQ(text.text, "255") << "a switched-off label does not follow";
  label.setActive(true);
  CurrencyManager::instance->AddCoins(1);
  EXPECT_EQ(text.text, "201");
}

TEST(CurrencyUi, WithoutALabelItWritesNothing) {
  test::TempDir data;
  test::TempContent content;
  test::WalletWorld run(data.path());
  run.loadWalletScene(content, 10);
  auto& ui = run.world->createObject("NoLabel").addComponent<CurrencyUi>();
  run.world->runFrame(1.0 / 60);
  EXPECT_FALSE(ui._updatedOnce);
  // The event still arrives with no text set, and the handler must cope with that as the first
  // frame did.
  CurrencyManager::instance->AddCoins(1);
  EXPECT_FALSE(ui._updatedOnce);
}

}  // namespace
