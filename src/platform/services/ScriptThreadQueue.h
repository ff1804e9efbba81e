#pragma once
// The hand-over from other threads to the script thread.
//
// Advert and analytics SDKs answer on threads of their own; the game's scripts run on one thread
// and lock nothing. Work that starts elsewhere is posted here and runs on the script thread when
// the queue drains, at the start of the frame (this service's beginFrame; app/main.cpp adds it
// before every other service). Work runs in the order it was posted.

#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

#include "platform/core/Service.h"

namespace platform {

class ScriptThreadQueue final : public Service {
 public:
  using Work = std::function<void()>;

  // The posting end, shared with worker threads. It stays valid after the queue is gone:
  // work posted then is dropped, never run.
  class Inbox {
   public:
    // Any thread. Work runs at the next drain on the script thread.
    void post(Work work);

   private:
    friend class ScriptThreadQueue;
    std::mutex mutex_;
    std::deque<Work> pending_;  // guarded by mutex_
    bool open_ = true;          // guarded by mutex_; false once the queue is destroyed
  };

  ScriptThreadQueue();
  ~ScriptThreadQueue() override;

  // Any thread.
  void post(Work work) { inbox_->post(std::move(work)); }
  [[nodiscard]] std::shared_ptr<Inbox> inbox() const { return inbox_; }

  // Script thread: runs the work posted before this call, in order; work posted while it runs
  // waits for the next drain. A piece of work that throws is logged and the rest still run.
  // Returns how many pieces ran.
  std::size_t drain();

 private:
  // ---- Service: called by the World's frame only ----
  void beginFrame(World& world) override;

  std::shared_ptr<Inbox> inbox_;
};

}  // namespace platform
