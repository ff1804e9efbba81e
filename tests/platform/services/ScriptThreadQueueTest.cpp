#include "platform/services/ScriptThreadQueue.h"

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/Log.h"

namespace {

using platform::ScriptThreadQueue;

TEST(ScriptThreadQueue, RunsWorkFromManyThreadsOnTheDrainingThreadInPostingOrder) {
  ScriptThreadQueue queue;
  constexpr int kThreads = 4;
  constexpr int kEach = 500;
  std::vector<std::vector<int>> seen(kThreads);
  const auto drainer = std::this_thread::get_id();
  std::atomic<int> wrongThread{0};
  std::vector<std::thread> posters;
  for (int t = 0; t < kThreads; ++t) {
    posters.emplace_back([&, t] {
      for (int i = 0; i < kEach; ++i) {
        queue.post([&, t, i] {
          if (std::this_thread::get_id() != drainer) ++wrongThread;
          seen[t].push_back(i);  // unguarded on purpose: only the draining thread may get here
        });
      }
    });
  }
  size_t ran = 0;
  while (ran < kThreads * kEach) ran += queue.drain();
  for (auto& p : posters) p.join();
  EXPECT_EQ(queue.drain(), 0u);
  EXPECT_EQ(wrongThread, 0);
  for (int t = 0; t < kThreads; ++t) {
    ASSERT_EQ(seen[t].size(), static_cast<size_t>(kEach));
    for (int i = 0; i < kEach; ++i) EXPECT_EQ(seen[t][i], i);
  }
}

TEST(ScriptThreadQueue, WorkPostedWhileDrainingWaitsForTheNextDrainAndAThrowDoesNotStopTheRest) {
  platform::log::ScopedCapture log;
  ScriptThreadQueue queue;
  std::vector<std::string> order;
  queue.post([&] {
    order.push_back("first");
    queue.post([&] { order.push_back("posted while draining"); });
  });
  queue.post([] { throw std::runtime_error("boom"); });
  queue.post([&] { order.push_back("after the throw"); });
  EXPECT_EQ(queue.drain(), 3u);
  EXPECT_EQ(order, (std::vector<std::string>{"first", "after the throw"}));
  EXPECT_TRUE(log->contains("boom"));
  EXPECT_EQ(queue.drain(), 1u);
  EXPECT_EQ(order.back(), "posted while draining");
}

// Work still waiting when the queue goes, and work posted to its inbox afterwards, is released
// without running: nothing runs on a queue that is gone, and nothing it held is kept alive.
TEST(ScriptThreadQueue, AnInboxOutlivingItsQueueDropsWork) {
  std::shared_ptr<ScriptThreadQueue::Inbox> inbox;
  bool ran = false;
  const auto held = std::make_shared<int>(0);  // what each piece of work holds on to
  {
    ScriptThreadQueue queue;
    inbox = queue.inbox();
    inbox->post([&ran, held] { ran = true; });
    queue.post([&ran, held] { ran = true; });
    EXPECT_EQ(held.use_count(), 3);
  }
  EXPECT_EQ(held.use_count(), 1) << "the waiting work was released with its queue";
  std::thread([&] { inbox->post([&ran, held] { ran = true; }); }).join();
  EXPECT_EQ(held.use_count(), 1) << "work posted after the queue went is released at once";
  EXPECT_FALSE(ran);
}

}  // namespace
