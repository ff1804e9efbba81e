/*
 * Collects work from other threads under a mutex and runs it in batches on the draining thread,
 * with the mutex released.
 */
#include "platform/services/ScriptThreadQueue.h"

#include <exception>

#include "platform/core/Log.h"

namespace platform {

void ScriptThreadQueue::Inbox::post(Work work) {
  std::lock_guard lock(mutex_);
  if (open_) pending_.push_back(std::move(work));
}

ScriptThreadQueue::ScriptThreadQueue() : inbox_(std::make_shared<Inbox>()) {}

ScriptThreadQueue::~ScriptThreadQueue() {
  // Declared before the lock, so it is destroyed after the unlock: destructors of captured objects
  // may then post without deadlocking.
  std::deque<Work> dropped;
  std::lock_guard lock(inbox_->mutex_);
  inbox_->open_ = false;
  dropped.swap(inbox_->pending_);
}

std::size_t ScriptThreadQueue::drain() {
  std::deque<Work> batch;
  {
    // The lock covers only the swap, so running work can itself post.
    std::lock_guard lock(inbox_->mutex_);
    batch.swap(inbox_->pending_);
  }
  for (Work& work : batch) {
    try {
      work();
    } catch (const std::exception& e) {
      log::error("work handed over to the script thread failed: {}", e.what());
    } catch (...) {
      log::error("work handed over to the script thread failed: unknown exception");
    }
  }
  return batch.size();
}

void ScriptThreadQueue::beginFrame(World& /*world*/) { drain(); }

}  // namespace platform
