/*
 * Runs delayed tasks one after another on a single background thread, which sleeps until the next
 * due time or until a new task or shutdown wakes it. Destruction waits for a task already running,
 * but tasks still queued are dropped.
 */
#include "platform/services/WorkerThread.h"

#include <exception>

#include "platform/core/Log.h"

namespace platform {

WorkerThread::WorkerThread() : thread_([this] { run(); }) {}

WorkerThread::~WorkerThread() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

void WorkerThread::after(double delaySeconds, Task task) {
  const auto delay = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(delaySeconds > 0 ? delaySeconds : 0));
  {
    std::lock_guard lock(mutex_);
    tasks_.push(Entry{Clock::now() + delay, nextOrder_++, std::move(task)});
  }
  wake_.notify_all();
}

void WorkerThread::run() {
  std::unique_lock lock(mutex_);
  while (!stopping_) {
    if (tasks_.empty()) {
      wake_.wait(lock);
      continue;
    }
    const auto due = tasks_.top().due;
    if (Clock::now() < due) {
      // An earlier task may arrive during this wait, so the loop looks at the top again
      // afterwards.
      wake_.wait_until(lock, due);
      continue;
    }
    Task task = tasks_.top().task;
    tasks_.pop();
    // Released so that the task can call after() itself.
    lock.unlock();
    try {
      task();
    } catch (const std::exception& e) {
      log::error("background task failed: {}", e.what());
    }
    lock.lock();
  }
}

}  // namespace platform
