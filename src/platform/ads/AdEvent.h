#pragma once
// An advert's event: handlers subscribed in order, raised in that order. Advert SDK objects
// raise their events on the script thread only (an SDK whose own callbacks come from another
// thread hands them over first), so handlers may touch game state.

#include <functional>
#include <utility>
#include <vector>

namespace platform::ads {

template <class... Args>
class AdEvent {
 public:
  using Handler = std::function<void(Args...)>;

  AdEvent& operator+=(Handler handler) {
    handlers_.push_back(std::move(handler));
    return *this;
  }
  [[nodiscard]] bool empty() const { return handlers_.empty(); }
  // Copies the list first: a handler may subscribe more without disturbing this call.
  void raise(Args... args) const {
    const std::vector<Handler> now = handlers_;
    for (const Handler& h : now) h(args...);
  }

 private:
  std::vector<Handler> handlers_;
};

}  // namespace platform::ads
