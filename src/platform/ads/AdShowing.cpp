/*
 * Tracks one advert through three flags under a single mutex, with the elapsed time deciding when
 * a close is allowed. requestClose, watchToEnd and reachEnd can each end the showing, all through
 * closeNow.
 */
#include "platform/ads/AdShowing.h"

#include <algorithm>

namespace platform::ads {

// startedAt_ is read from the member now_, so now_ must stay declared before it in the class.
AdShowing::AdShowing(Content content, std::function<void()> onClose, std::function<void()> onClick,
                     std::function<double()> now)
    : content_(std::move(content)),
      now_(std::move(now)),
      startedAt_(now_ ? now_() : 0),
      onClose_(std::move(onClose)),
      onClick_(std::move(onClick)) {}

// The caller holds mutex_, so a supplied clock must not call back into a member that locks it.
double AdShowing::elapsedLocked() const {
  if (now_) return now_() - startedAt_;
  return std::chrono::duration<double>(Clock::now() - started_).count();
}

double AdShowing::secondsLeft() const {
  std::lock_guard lock(mutex_);
  if (watched_) return 0;
  return std::max(0.0, content_.lengthSeconds - elapsedLocked());
}

bool AdShowing::closeAllowed() const {
  std::lock_guard lock(mutex_);
  return !closed_ && (watched_ || elapsedLocked() >= content_.closeAfterSeconds);
}

bool AdShowing::watchedToEnd() const {
  std::lock_guard lock(mutex_);
  return watched_;
}

bool AdShowing::closed() const {
  std::lock_guard lock(mutex_);
  return closed_;
}

// Setting closed_ under the lock makes onClose run once; unlocking first lets that callback query
// this showing without deadlock.
void AdShowing::closeNow(std::unique_lock<std::mutex>& lock) {
  closed_ = true;
  lock.unlock();
  if (onClose_) onClose_();
}

bool AdShowing::requestClose() {
  std::unique_lock lock(mutex_);
  // Repeats the test of closeAllowed, which would lock the same mutex again. With
  // closeAfterSeconds at 3, a press at 2 seconds is refused and one at 3 is accepted.
  if (closed_ || !(watched_ || elapsedLocked() >= content_.closeAfterSeconds)) return false;
  closeNow(lock);
  return true;
}

void AdShowing::click() {
  if (closed()) return;
  if (onClick_) onClick_();
}

// Works before or after reachEnd: whichever of the two comes second closes the showing.
void AdShowing::watchToEnd() {
  std::unique_lock lock(mutex_);
  autoClose_ = true;
  if (watched_ && !closed_) closeNow(lock);
}

bool AdShowing::reachEnd() {
  std::unique_lock lock(mutex_);
  if (closed_) return false;
  // Set before closing, so that onClose already sees watchedToEnd as true.
  watched_ = true;
  if (autoClose_) closeNow(lock);
  return true;
}

}  // namespace platform::ads
