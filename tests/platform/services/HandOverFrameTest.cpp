// Where the hand-over drains in the frame: at its beginFrame, before the scripts' frame hooks.
#include <thread>

#include <gtest/gtest.h>

#include "support/Recorder.h"
#include "platform/core/World.h"
#include "platform/services/ScriptThreadQueue.h"

namespace {

TEST(HandOverFrame, WorkFromAnotherThreadRunsAtTheStartOfTheNextFrameBeforeUpdate) {
  test::JournalScope journal;
  platform::World world;
  auto& queue = world.addService<platform::ScriptThreadQueue>();
  auto& object = world.createObject("A");
  auto& recorder = object.addComponent<test::Recorder>();
  recorder.recordFrames = true;
  world.runFrame(0.02);
  journal->clear();

  std::thread([&] { queue.post([&] { journal->push_back("handed over"); }); }).join();
  world.runFrame(0.02);
  ASSERT_FALSE(journal->empty());
  EXPECT_EQ(journal->front(), "handed over");
  EXPECT_EQ((*journal)[1], "A.fixedUpdate");
}

}  // namespace
