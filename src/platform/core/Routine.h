#pragma once
// Timed routines: numbered steps with waits between them, written as C++20 coroutines.
//
//   Routine GameManager::TurnOffEatButton() {
//     co_await waitForSeconds(4);          // game time: a time scale of 0 freezes it
//     EatButton->setActive(false);
//   }
//   ...
//   startRoutine(TurnOffEatButton());      // the first step runs inside this call
//
// A Routine does nothing until a Behaviour starts it; the behaviour then owns it. A routine
// ends when it returns, when its owner's object is switched off or destroyed, or when the
// owner stops it. Switching only the behaviour off does not end it. Routines of one owner
// interleave only at their waits. Only the waits below can be awaited.

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace platform {

class Behaviour;
struct Time;

enum class WaitKind : std::uint8_t {
  Seconds,          // game seconds (scaled time)
  SecondsRealtime,  // real seconds, unaffected by the time scale
  NextFrame,        // resume in the next frame, after its per-frame updates
  EndOfFrame,       // resume after this frame is drawn
  NextFixedStep,    // resume after the next physics step
  Until,            // resume on the first frame the predicate holds (checked once per frame)
};

struct WaitRequest {
  WaitKind kind = WaitKind::NextFrame;
  double seconds = 0;
  std::function<bool()> until;
};

class Routine {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  // What a suspended routine is waiting for. Awaiting anything else does not compile.
  struct Awaiter {
    WaitRequest request;
    [[nodiscard]] bool await_ready() const noexcept { return false; }
    void await_suspend(Handle h) noexcept { h.promise().wait = std::move(request); }
    void await_resume() const noexcept {}
  };

  struct promise_type {
    WaitRequest wait;
    std::exception_ptr error;

    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept { error = std::current_exception(); }
    Awaiter await_transform(WaitRequest request) { return Awaiter{std::move(request)}; }
  };

  Routine() = default;
  Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Routine& operator=(Routine&& other) noexcept {
    if (this != &other) {
      if (handle_) handle_.destroy();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() {
    if (handle_) handle_.destroy();
  }

  [[nodiscard]] bool valid() const { return static_cast<bool>(handle_); }
  // Hands the coroutine frame to the scheduler.
  Handle release() { return std::exchange(handle_, {}); }

 private:
  explicit Routine(Handle h) : handle_(h) {}
  Handle handle_;
};

[[nodiscard]] inline WaitRequest waitForSeconds(double seconds) {
  return {WaitKind::Seconds, seconds, {}};
}
[[nodiscard]] inline WaitRequest waitForSecondsRealtime(double seconds) {
  return {WaitKind::SecondsRealtime, seconds, {}};
}
[[nodiscard]] inline WaitRequest nextFrame() { return {WaitKind::NextFrame, 0, {}}; }
[[nodiscard]] inline WaitRequest endOfFrame() { return {WaitKind::EndOfFrame, 0, {}}; }
[[nodiscard]] inline WaitRequest nextFixedStep() { return {WaitKind::NextFixedStep, 0, {}}; }
[[nodiscard]] inline WaitRequest waitUntil(std::function<bool()> predicate) {
  return {WaitKind::Until, 0, std::move(predicate)};
}

// Identifies one started routine, to stop just that one.
using RoutineId = std::uint64_t;

// Runs the started routines of a world. Owned by World; scripts use Behaviour::startRoutine.
class RoutineScheduler {
 public:
  enum class Phase : std::uint8_t { FixedStep, Frame, EndOfFrame };

  RoutineScheduler() = default;
  RoutineScheduler(const RoutineScheduler&) = delete;
  RoutineScheduler& operator=(const RoutineScheduler&) = delete;
  ~RoutineScheduler();

  // Runs the first step now, inside this call, then files the routine under its wait.
  RoutineId start(Behaviour& owner, Routine routine, const Time& time);
  void stop(RoutineId id);
  void stopOwner(const Behaviour* owner);
  void stopAll();
  // Resumes the routines whose wait is over at this point of the frame.
  void resume(Phase phase, const Time& time);

  [[nodiscard]] size_t count() const;
  [[nodiscard]] size_t countOwnedBy(const Behaviour* owner) const;

 private:
  struct Record {
    RoutineId id = 0;
    Routine::Handle handle;
    Behaviour* owner = nullptr;
    WaitRequest wait;
    double until = 0;           // clock value at which a timed wait is over
    std::int64_t filedFrame = 0;  // frame in which the current wait began
    bool running = false;       // inside resume(): must not be destroyed now
    bool finished = false;      // returned, failed or stopped; removed at the next sweep
  };

  void step(Record& record, const Time& time);
  void file(Record& record, const Time& time);
  void finish(Record& record);
  void sweep();

  std::vector<std::unique_ptr<Record>> records_;
  RoutineId nextId_ = 1;
  int depth_ = 0;  // nesting of resume()/start(): sweeping only happens at the outermost level
};

}  // namespace platform
