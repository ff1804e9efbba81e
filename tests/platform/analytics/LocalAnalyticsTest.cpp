#include "platform/analytics/LocalAnalytics.h"

#include <atomic>
#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "support/TempContent.h"
#include "platform/core/Settings.h"

namespace {

using platform::analytics::AnalyticsSdk;
using platform::analytics::DependencyStatus;
using platform::analytics::LocalAnalytics;

struct Line {
  std::string time, session, name;
};

std::vector<Line> readLines(const std::filesystem::path& file) {
  std::vector<Line> out;
  std::ifstream in(file);
  std::string text;
  while (std::getline(in, text)) {
    const size_t a = text.find('\t');
    const size_t b = text.find('\t', a + 1);
    out.push_back({text.substr(0, a), text.substr(a + 1, b - a - 1), text.substr(b + 1)});
  }
  return out;
}

bool waitFor(const std::function<bool()>& done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

TEST(LocalAnalytics, EventsLandInOrderWithTheirNamesIncludingThoseLoggedBeforeStartUp) {
  test::TempContent data;
  const platform::Settings settings(nlohmann::json::parse(R"({"analytics": {"checkDelay": 0.02}})"));
  LocalAnalytics sdk(data.dir(), settings);
  std::atomic<bool> answered{false};
  std::thread::id answerThread;
  DependencyStatus status = DependencyStatus::UnavailableOther;

  sdk.logEvent("PlayBtn_clicked");
  sdk.checkAndFixDependencies([&](DependencyStatus s) {
    answerThread = std::this_thread::get_id();
    status = s;
    if (s == DependencyStatus::Available) sdk.obtainDefaultInstance();
    answered = true;
  });
  // Logged while the check is under way: before, during or after the answer, never lost.
  std::vector<std::string> expected{"PlayBtn_clicked"};
  for (int i = 0; i < 200; ++i) {
    expected.push_back(std::string(AnalyticsSdk::kEventLevelStart) + "Level" + std::to_string(i));
    sdk.logEvent(expected.back());
    if (i % 50 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_TRUE(waitFor([&] { return answered.load(); }));
  EXPECT_EQ(status, DependencyStatus::Available);
  EXPECT_NE(answerThread, std::this_thread::get_id());
  EXPECT_TRUE(sdk.ready());
  sdk.logEvent(AnalyticsSdk::kEventTutorialComplete);
  expected.emplace_back("tutorial_complete");

  const auto lines = readLines(data.dir() / LocalAnalytics::kFileName);
  ASSERT_EQ(lines.size(), expected.size());
  for (size_t i = 0; i < lines.size(); ++i) {
    EXPECT_EQ(lines[i].name, expected[i]);
    EXPECT_EQ(lines[i].session, sdk.session());
    EXPECT_EQ(lines[i].time.size(), std::string("2026-12-23 14:05:09.412").size()) << lines[i].time;
  }
}

TEST(LocalAnalytics, AFailedCheckAnswersItsStatusAndWaitingEventsAreWrittenAtTheEnd) {
  test::TempContent data;
  const platform::Settings settings(
      nlohmann::json::parse(R"({"analytics": {"checkDelay": 0, "dependencyStatus": "UnavailableMissing"}})"));
  {
    LocalAnalytics sdk(data.dir(), settings);
    std::atomic<bool> answered{false};
    DependencyStatus status = DependencyStatus::Available;
    sdk.checkAndFixDependencies([&](DependencyStatus s) {
      status = s;
      answered = true;
    });
    sdk.logEvent("SpinPanel_clicked");
    ASSERT_TRUE(waitFor([&] { return answered.load(); }));
    EXPECT_EQ(status, DependencyStatus::UnavailableMissing);
    EXPECT_EQ(platform::analytics::name(status), "UnavailableMissing");
    EXPECT_FALSE(sdk.ready());
  }
  const auto lines = readLines(data.dir() / LocalAnalytics::kFileName);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].name, "SpinPanel_clicked");
}

}  // namespace
