/*
 * Runs coroutines from their first step to the destruction of their frames. start() takes over the
 * frame and runs it at once; after each step the routine is either finished or filed under the
 * wait it asked for, and resume() steps it again when a matching phase finds that wait over.
 * Stopping only marks a record and, if its code isn't running, frees the frame. Records leave the
 * list in sweep(), which waits until depth_ is back to 0, so that nested calls can't pull records
 * from under a loop or a running step.
 */
#include "platform/core/Routine.h"

#include <algorithm>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace platform {

namespace {
constexpr double kClockEpsilon = 1e-9;  // seconds; frame times that add up to a wait end it
}

RoutineScheduler::~RoutineScheduler() { stopAll(); }

RoutineId RoutineScheduler::start(Behaviour& owner, Routine routine, const Time& time) {
  // Ids count up from 1, so 0 can stand for "not started".
  if (!routine.valid()) return 0;
  if (!owner.gameObject().activeInHierarchy() || owner.gameObject().isDestroying()) {
    // Like any engine: a routine cannot belong to an object that is switched off.
    log::warn("{} on \"{}\": routine not started, the object is inactive", owner.typeName(),
              owner.gameObject().name());
    // The routine was not released yet, so the parameter's destructor frees its frame.
    return 0;
  }
  auto record = std::make_unique<Record>();
  record->id = nextId_++;
  record->handle = routine.release();
  record->owner = &owner;
  // The record lives on the heap, so this reference stays good even if the step starts more
  // routines and records_ reallocates.
  Record& ref = *record;
  records_.push_back(std::move(record));
  // Raised around the step so that a stop() called from inside it can't sweep this record away.
  ++depth_;
  step(ref, time);
  --depth_;
  // Read before the sweep, which frees the record if the routine already ended in its first step.
  const RoutineId id = ref.id;
  if (depth_ == 0) sweep();
  return id;
}

void RoutineScheduler::step(Record& record, const Time& time) {
  record.running = true;
  record.handle.resume();
  record.running = false;
  // A routine that was stopped during its own step is finished but not done: it is suspended at
  // its next wait. Its frame can be destroyed now that it no longer runs.
  if (record.handle.done() || record.finished) {
    if (record.handle.done() && record.handle.promise().error) {
      try {
        std::rethrow_exception(record.handle.promise().error);
      } catch (const std::exception& e) {
        log::error("routine of {} on \"{}\" failed: {}", record.owner->typeName(),
                   record.owner->gameObject().name(), e.what());
      } catch (...) {
        log::error("routine of {} failed", record.owner->typeName());
      }
    }
    finish(record);
    return;
  }
  file(record, time);
}

void RoutineScheduler::file(Record& record, const Time& time) {
  Routine::promise_type& promise = record.handle.promise();
  // Takes the request that the co_await left in the promise. For a timed wait the end is fixed
  // here: at game time 10, a wait of 4 seconds is over at 14.
  record.wait = std::move(promise.wait);
  record.filedFrame = time.frameCount;
  switch (record.wait.kind) {
    case WaitKind::Seconds: record.until = time.time + record.wait.seconds; break;
    case WaitKind::SecondsRealtime: record.until = time.unscaledTime + record.wait.seconds; break;
    default: record.until = 0; break;
  }
}

// Can be called twice for one record: first by a stop during its step, which only marks it, then
// by step(), which frees the frame. Clearing the handle prevents a second destroy.
void RoutineScheduler::finish(Record& record) {
  record.finished = true;
  if (!record.running && record.handle) {
    record.handle.destroy();
    record.handle = {};
  }
}

void RoutineScheduler::stop(RoutineId id) {
  for (auto& r : records_) {
    if (r->id == id && !r->finished) finish(*r);
  }
  if (depth_ == 0) sweep();
}

void RoutineScheduler::stopOwner(const Behaviour* owner) {
  for (auto& r : records_) {
    if (r->owner == owner && !r->finished) finish(*r);
  }
  if (depth_ == 0) sweep();
}

void RoutineScheduler::stopAll() {
  for (auto& r : records_) {
    if (!r->finished) finish(*r);
  }
  if (depth_ == 0) sweep();
}

void RoutineScheduler::resume(Phase phase, const Time& time) {
  ++depth_;
  // Routines filed during this pass wait for the next one: take the count now.
  const size_t count = records_.size();
  for (size_t i = 0; i < count; ++i) {
    // Access by index survives a push_back from a step, and nothing is erased while depth_ is
    // above 0.
    Record& r = *records_[i];
    // A step may itself lead to a nested resume(); resuming a coroutine that is already running is
    // undefined behaviour.
    if (r.finished || r.running) continue;
    bool due = false;
    switch (r.wait.kind) {
      case WaitKind::NextFixedStep: due = phase == Phase::FixedStep; break;
      case WaitKind::EndOfFrame: due = phase == Phase::EndOfFrame; break;
      // A wait filed in frame 7 is due in frame 8 at the earliest. The two cases above have no
      // such test, so an end-of-frame wait filed during frame 7's updates still ends in frame 7.
      case WaitKind::NextFrame: due = phase == Phase::Frame && time.frameCount > r.filedFrame; break;
      case WaitKind::Seconds:
        // The tolerance matters because ten steps of 0.1 add up to slightly less than 1.0 in
        // doubles, which would cost a one-second wait an extra frame.
        due = phase == Phase::Frame && time.frameCount > r.filedFrame && time.time + kClockEpsilon >= r.until;
        break;
      case WaitKind::SecondsRealtime:
        due = phase == Phase::Frame && time.frameCount > r.filedFrame &&
              time.unscaledTime + kClockEpsilon >= r.until;
        break;
      case WaitKind::Until:
        if (phase == Phase::Frame && time.frameCount > r.filedFrame) {
          try {
            // An empty predicate counts as true. One that throws a standard exception ends its own
            // routine, and the pass goes on.
            due = !r.wait.until || r.wait.until();
          } catch (const std::exception& e) {
            log::error("routine of {}: wait condition failed: {}", r.owner->typeName(), e.what());
            finish(r);
          }
        }
        break;
    }
    // Filed in this very pass (a routine started from another's step): not yet.
    if (due && !r.finished) step(r, time);
  }
  --depth_;
  if (depth_ == 0) sweep();
}

void RoutineScheduler::sweep() {
  records_.erase(std::remove_if(records_.begin(), records_.end(),
                                [](const std::unique_ptr<Record>& r) {
                                  // A coroutine handle doesn't own its frame, so erasing the
                                  // record alone would leak it.
                                  if (r->finished && r->handle && !r->running) {
                                    r->handle.destroy();
                                    r->handle = {};
                                  }
                                  return r->finished && !r->running;
                                }),
                 records_.end());
}

size_t RoutineScheduler::count() const {
  return static_cast<size_t>(std::count_if(records_.begin(), records_.end(), [](auto& r) { return !r->finished; }));
}

size_t RoutineScheduler::countOwnedBy(const Behaviour* owner) const {
  return static_cast<size_t>(std::count_if(records_.begin(), records_.end(),
                                           [&](auto& r) { return !r->finished && r->owner == owner; }));
}

}  // namespace platform
