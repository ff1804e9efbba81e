#pragma once
// One full-screen advert on screen: what the presenter draws (title, text, the countdown, the
// close button once allowed) and what the player does with it (close, tap).
//
// The advert network owns the timing: it starts the countdown when it makes the showing and
// marks it watched when the advert has run its length. A close before that, where allowed,
// forfeits a rewarded advert's reward. Every member is safe to call from any thread.

#include <chrono>
#include <functional>
#include <mutex>
#include <string>

namespace platform::ads {

class AdShowing {
 public:
  struct Content {
    std::string title;
    std::string text;
    bool rewarded = false;            // pays only when watched to the end
    double lengthSeconds = 0;         // how long the advert runs
    double closeAfterSeconds = 0;     // the close button works from this moment (or once watched)
  };

  // onClose runs once, on the thread that closed the showing; onClick on the viewer's thread.
  // `now` (seconds, any origin) times the countdown when given; else the steady clock does.
  AdShowing(Content content, std::function<void()> onClose, std::function<void()> onClick,
            std::function<double()> now = {});

  [[nodiscard]] const Content& content() const { return content_; }
  // Countdown to the end of the advert, in seconds; 0 once it has run its length.
  [[nodiscard]] double secondsLeft() const;
  [[nodiscard]] bool closeAllowed() const;
  [[nodiscard]] bool watchedToEnd() const;
  [[nodiscard]] bool closed() const;

  // The viewer's side.
  // The close button: false (and nothing happens) while closing is not allowed yet, or when
  // the advert is already closed.
  bool requestClose();
  // The player tapped the advert.
  void click();
  // The viewer closes the advert the moment it has run its length (a viewer with no player).
  void watchToEnd();

  // The network's side: the advert has run its length. Returns whether it counts as watched
  // (false when it was closed first).
  bool reachEnd();

 private:
  using Clock = std::chrono::steady_clock;
  [[nodiscard]] double elapsedLocked() const;
  void closeNow(std::unique_lock<std::mutex>& lock);

  const Content content_;
  const Clock::time_point started_ = Clock::now();
  std::function<double()> now_;   // the network's stepped clock, or empty
  double startedAt_ = 0;          // now_() at the start
  std::function<void()> onClose_;
  std::function<void()> onClick_;
  mutable std::mutex mutex_;
  bool watched_ = false;     // guarded by mutex_
  bool closed_ = false;      // guarded by mutex_
  bool autoClose_ = false;   // guarded by mutex_
};

}  // namespace platform::ads
