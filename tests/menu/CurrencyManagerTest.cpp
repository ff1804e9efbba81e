// The coin wallet: the once-per-installation grant, one wallet per run, and the balance never
// going below zero through a subtraction.

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "WalletWorld.h"
#include "menu/CurrencyManager.h"
#include "platform/core/Log.h"
#include "support/TempDir.h"

namespace {

// Drives the wallet through real scene loads: a test opens a WalletWorld on a fresh data folder,
// loads a scene whose single wallet carries the grant, then reads the balance through
// CurrencyManager::instance or the store. The instance and coinsChangedEvent are static, so they
// are shared by the tests in this process. A test that subscribes therefore unsubscribes before
// the locals its handler refers to go away.
constexpr int kGrant = 300;

TEST(CurrencyManager, PaysTheStartingGrantOncePerInstallation) {
  test::TempDir data;
  test::TempContent content;
  {
    // The block destroys this run's world before the second one opens the same folder, so the
    // later balance of 300 - 100 = 200 can come only from what was saved.
    test::WalletWorld run(data.path());
    EXPECT_FALSE(run.store.hasKey("firstTimeUpdate"));
    run.loadWalletScene(content, kGrant);
    ASSERT_TRUE(CurrencyManager::instance);
    EXPECT_EQ(CurrencyManager::instance->GetCoins(), kGrant);
    EXPECT_EQ(run.store.getInt("Coins"), kGrant);
    EXPECT_EQ(run.store.getInt("firstTimeUpdate"), 1);
    CurrencyManager::instance->SubtractCoins(100);
  }
  // The next start of the game finds the grant paid.
  test::WalletWorld run(data.path());
  run.loadWalletScene(content, kGrant);
  EXPECT_EQ(CurrencyManager::instance->GetCoins(), kGrant - 100);
}

TEST(CurrencyManager, PaysTheGrantAndMarksItPaidInOneCommit) {
  // Two commits (the coins, then the flag) would pay twice after a kill between them.
  test::TempDir data;
  test::TempContent content;
  test::WalletWorld run(data.path());
  // Read after the store is open and just before the load, so only the wallet's own commit is
  // counted.
  const long before = run.store.commitCount();
  run.loadWalletScene(content, kGrant);
  EXPECT_EQ(run.store.commitCount(), before + 1);
  EXPECT_EQ(run.store.getInt("Coins"), kGrant);
  EXPECT_EQ(run.store.getInt("firstTimeUpdate"), 1);
}

TEST(CurrencyManager, AddsTheGrantToCoinsAlreadyStored) {
  test::TempDir data;
  test::TempContent content;
  test::WalletWorld run(data.path());
  run.store.setInt("Coins", 50);  // written before any wallet existed
  run.loadWalletScene(content, kGrant);
  EXPECT_EQ(CurrencyManager::instance->GetCoins(), 50 + kGrant);
}

TEST(CurrencyManager, OneWalletLivesAcrossSceneLoadsAndLaterCopiesDestroyThemselves) {
  test::TempDir data;
  test::TempContent content;
  test::WalletWorld run(data.path());
  run.loadWalletScene(content, kGrant);
  const platform::Ref<CurrencyManager> first = CurrencyManager::instance;
  ASSERT_TRUE(first);
  // The grant differs from the first one, so a copy that paid or took over would leave a balance
  // other than 300.
  run.loadWalletScene(content, 1000);  // the next scene brings its own copy
  // The copy's removal is checked after a frame has run, not straight after the load.
  run.world->runFrame(1.0 / 60);
  EXPECT_TRUE(first);
  EXPECT_EQ(CurrencyManager::instance, first);
  EXPECT_EQ(run.world->findAll<CurrencyManager>().size(), 1u);
  EXPECT_EQ(first->GetCoins(), kGrant) << "the copy paid no second grant";
}

struct Change {
  const char* what;
  int balance;
  int subtract;
  int expected;
  // Selects two expectations at once: a change raises one event and logs no complaint, a refusal
  // does the reverse. Subtracting 0 counts as a change.
  bool notified;
};

TEST(CurrencyManager, SubtractsOnlyWhatTheBalanceCovers) {
  const Change cases[] = {
      {"exactly the balance", 120, 120, 0, true},
      {"one more than the balance", 120, 121, 120, false},
      {"from an empty wallet", 0, 1, 0, false},
      {"nothing", 120, 0, 120, true},
  };
  for (const Change& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempDir data;
    test::TempContent content;
    test::WalletWorld run(data.path());
    // The grant doubles as the opening balance. This needs a new folder in each pass, because a
    // folder whose grant is already paid would ignore it.
    run.loadWalletScene(content, c.balance);
    std::vector<std::string> notices;
    // Subscribed after the load, so a notice raised by the grant itself cannot get into the list.
    const auto token = CurrencyManager::coinsChangedEvent.subscribe([&](const std::string& k) { notices.push_back(k); });
    platform::log::ScopedCapture captured;
    CurrencyManager::instance->SubtractCoins(c.subtract);
    CurrencyManager::coinsChangedEvent.unsubscribe(token);
    EXPECT_EQ(CurrencyManager::instance->GetCoins(), c.expected);
    EXPECT_EQ(notices, c.notified ? std::vector<std::string>{"Coins"} : std::vector<std::string>{});
    EXPECT_EQ(captured->count("'dont have enough coins"), c.notified ? 0u : 1u);
  }
}

TEST(CurrencyManager, AddingNotifiesAndStopsAtTheEndOfTheRange) {
  test::TempDir data;
  test::TempContent content;
  test::WalletWorld run(data.path());
  run.loadWalletScene(content, 0);
  int notices = 0;
  const auto token = CurrencyManager::coinsChangedEvent.subscribe([&](const std::string&) { ++notices; });
  CurrencyManager::instance->AddCoins(1000);
  EXPECT_EQ(CurrencyManager::instance->GetCoins(), 1000);
  CurrencyManager::instance->AddCoins(-400);  // a reward taken back
  EXPECT_EQ(CurrencyManager::instance->GetCoins(), 600);
  // 600 + INT_MAX does not fit in an int, so the sum has to be limited before it is stored.
  CurrencyManager::instance->AddCoins(INT_MAX);
  EXPECT_EQ(CurrencyManager::instance->GetCoins(), INT_MAX) << "a balance never wraps to negative";
  CurrencyManager::coinsChangedEvent.unsubscribe(token);
  // One notice for each of the three calls, the negative and the limited one included.
  EXPECT_EQ(notices, 3);
}

}  // namespace
