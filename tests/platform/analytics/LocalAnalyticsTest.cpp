/*
 * Checks that logged events end up as lines of time, session and name, split by tabs, in a file
 * below a data directory. Each test makes its own temporary directory and settings, drives a
 * LocalAnalytics through logging and start-up, and reads the result back through readLines or the
 * summary. Where the content after shutdown matters, the logger lives in an inner scope, so its
 * destructor has run before the file is read. The dependency check answers on another thread, so
 * the tests using it poll an atomic flag with waitFor before they look at what the callback
 * stored.
 */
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

// Splits at the first two tabs, so further tabs stay in the name. A line without tabs does not
// throw: both finds give npos, npos + 1 wraps to 0, and all three fields hold the whole line. A
// file that cannot be opened gives an empty vector.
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

// Polls once a millisecond and gives up after ten seconds. The condition is tested before the
// clock, so one that already holds returns true without sleeping.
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
  // The callback sets this last. The status and thread id are plain variables, and reading them
  // here is ordered only because the test first sees this flag turn true.
  std::atomic<bool> answered{false};
  std::thread::id answerThread;
  DependencyStatus status = DependencyStatus::UnavailableOther;

  sdk.logEvent("PlayBtn_clicked");
  sdk.checkAndFixDependencies([&](DependencyStatus s) {
    answerThread = std::this_thread::get_id();
    status = s;
    // Starting up inside the callback, before the flag is set, means ready() can be expected as
    // soon as the wait ends.
    if (s == DependencyStatus::Available) sdk.obtainDefaultInstance();
    answered = true;
  });
  // Logged while the check is under way: before, during or after the answer, never lost.
  std::vector<std::string> expected{"PlayBtn_clicked"};
  for (int i = 0; i < 200; ++i) {
    expected.push_back(std::string(AnalyticsSdk::kEventLevelStart) + "Level" + std::to_string(i));
    sdk.logEvent(expected.back());
    // Sleeps at i = 0, 50, 100 and 150, at least 20 ms in all, to stretch the loop so the answer
    // can arrive between two events.
    if (i % 50 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_TRUE(waitFor([&] { return answered.load(); }));
  EXPECT_EQ(status, DependencyStatus::Available);
  EXPECT_NE(answerThread, std::this_thread::get_id());
  EXPECT_TRUE(sdk.ready());
  sdk.logEvent(AnalyticsSdk::kEventTutorialComplete);
  expected.emplace_back("tutorial_complete");

  const auto lines = readLines(data.dir() / LocalAnalytics::kFileName);
  // 1 early event + 200 level starts + 1 tutorial event = 202 lines. A different count stops the
  // test here, before the loop indexes both lists.
  ASSERT_EQ(lines.size(), expected.size());
  for (size_t i = 0; i < lines.size(); ++i) {
    EXPECT_EQ(lines[i].name, expected[i]);
    EXPECT_EQ(lines[i].session, sdk.session());
    // The time differs on every run, so only its length is compared: 23 characters, down to
    // milliseconds.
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
    // Starts as the opposite of the expected answer, so the check below cannot pass unless the
    // callback wrote to it.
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

// The log stays within its bound however long the player plays: past it the file moves to
// analytics.log.1, and the two together keep the newest events, in order.
TEST(LocalAnalytics, TheLogRotatesAtItsBoundAndKeepsTheNewestEvents) {
  test::TempContent data;
  const platform::Settings settings(nlohmann::json::parse(R"({"analytics": {"maxLogBytes": 2048}})"));
  std::string last;
  for (int run = 0; run < 3; ++run) {  // the bound holds across runs too
    LocalAnalytics sdk(data.dir(), settings);
    sdk.obtainDefaultInstance();
    for (int i = 0; i < 100; ++i) {
      // Numbers run on across the three runs, from Event0 to Event299, so a gap at a restart would
      // show as well as one at a rotation.
      last = "Event" + std::to_string(run * 100 + i);
      sdk.logEvent(last);
    }
  }
  const auto current = data.dir() / LocalAnalytics::kFileName;
  const auto older = data.dir() / LocalAnalytics::kOlderFileName;
  EXPECT_LE(std::filesystem::file_size(current), 2048u);
  EXPECT_LE(std::filesystem::file_size(older), 2048u);
  // The older file goes first, so that the joined list runs from oldest to newest.
  auto lines = readLines(older);
  for (const Line& l : readLines(current)) lines.push_back(l);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back().name, last);
  for (size_t i = 1; i < lines.size(); ++i) {
    // substr(5) cuts off "Event", leaving the number. The first number is left open, since the
    // oldest events may have been rotated away.
    EXPECT_EQ(std::stoi(lines[i].name.substr(5)), std::stoi(lines[i - 1].name.substr(5)) + 1) << "no event lost or reordered";
  }
}

// Analytics switched off: nothing is written, not even a file.
TEST(LocalAnalytics, SwitchedOffItWritesNothing) {
  test::TempContent data;
  const platform::Settings settings(nlohmann::json::parse(R"({"analytics": {"record": false}})"));
  {
    LocalAnalytics sdk(data.dir(), settings);
    // Logged before start-up, so this one would have to wait; with recording off it must not
    // surface later either.
    sdk.logEvent("early");
    sdk.obtainDefaultInstance();
    sdk.logEvent("PlayBtn_clicked");
  }
  EXPECT_FALSE(std::filesystem::exists(data.dir() / LocalAnalytics::kFileName));
}

// The summary a player reads: counts by name, sessions, the last session in order.
TEST(LocalAnalytics, TheSummaryCountsEventsAndListsTheLastSession) {
  test::TempContent data;
  const platform::Settings settings(nlohmann::json::parse("{}"));
  EXPECT_NE(LocalAnalytics::summary(data.dir()).find("no events recorded"), std::string::npos);
  {
    LocalAnalytics first(data.dir(), settings);
    first.obtainDefaultInstance();
    first.logEvent("PlayBtn_clicked");
    first.logEvent("PlayBtn_clicked");
  }
  // Appended by hand once the first session is closed. The totals below follow: 2 logged + 2
  // appended = 4 events in 2 sessions, with this line counted apart, and PlayBtn_clicked reaches 2
  // + 1 = 3.
  std::ofstream(data.dir() / LocalAnalytics::kFileName, std::ios::app) << "a line with no tabs\n";
  std::ofstream(data.dir() / LocalAnalytics::kFileName, std::ios::app)
      << "2026-12-23 10:00:00.000\tlater-session\tFreeMode_clicked\n"
      << "2026-12-23 10:00:01.000\tlater-session\tPlayBtn_clicked\n";
  const std::string text = LocalAnalytics::summary(data.dir());
  EXPECT_NE(text.find("4 events in 2 sessions"), std::string::npos) << text;
  EXPECT_NE(text.find("1 lines not understood"), std::string::npos) << text;
  EXPECT_NE(text.find("       3  PlayBtn_clicked"), std::string::npos) << text;
  EXPECT_NE(text.find("       1  FreeMode_clicked"), std::string::npos) << text;
  const auto lastSession = text.find("last session, later-session:");
  ASSERT_NE(lastSession, std::string::npos) << text;
  // Both searches start at the last session's heading, because the same names also occur in the
  // counts.
  EXPECT_LT(text.find("FreeMode_clicked", lastSession), text.find("PlayBtn_clicked", lastSession));
}

}  // namespace
