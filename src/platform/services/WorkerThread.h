#pragma once
// One background thread that runs tasks after a delay of real time, as an SDK's own thread does.
// Tasks run one at a time, in order of their due time (posting order among equal times). The
// destructor stops the thread and drops tasks that are not due yet.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <queue>
#include <thread>
#include <vector>

namespace platform {

class WorkerThread {
 public:
  using Task = std::function<void()>;

  WorkerThread();
  ~WorkerThread();
  WorkerThread(const WorkerThread&) = delete;
  WorkerThread& operator=(const WorkerThread&) = delete;

  // Any thread. Runs task on the worker after delaySeconds of real time (0 or less: soon).
  void after(double delaySeconds, Task task);

 private:
  using Clock = std::chrono::steady_clock;
  struct Entry {
    Clock::time_point due;
    std::uint64_t order;  // posting order, to keep equal due times first in, first out
    Task task;
    bool operator>(const Entry& other) const {
      return due != other.due ? due > other.due : order > other.order;
    }
  };

  void run();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::priority_queue<Entry, std::vector<Entry>, std::greater<>> tasks_;  // guarded by mutex_
  std::uint64_t nextOrder_ = 0;                                          // guarded by mutex_
  bool stopping_ = false;                                                // guarded by mutex_
  std::thread thread_;  // last: starts after everything it reads exists
};

}  // namespace platform
