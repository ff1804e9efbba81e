#pragma once
// The wallet's change notification: a multicast list of listeners, each called with the key
// whose value changed (`_currencyName`). Listeners subscribe and unsubscribe by token; a
// listener may unsubscribe itself, or others, while the notification is being raised.

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

class OnCoinsChangeEvent {
 public:
  using Listener = std::function<void(const std::string& _currencyName)>;
  using Token = std::uint64_t;  // 0 is never handed out

  Token subscribe(Listener listener) {
    listeners_.emplace_back(++lastToken_, std::move(listener));
    return lastToken_;
  }
  void unsubscribe(Token token) {
    std::erase_if(listeners_, [token](const auto& entry) { return entry.first == token; });
  }
  [[nodiscard]] bool hasListeners() const { return !listeners_.empty(); }
  [[nodiscard]] size_t listenerCount() const { return listeners_.size(); }

  // Calls the listeners subscribed when the call began, in the order they subscribed.
  void operator()(const std::string& _currencyName) const {
    const auto snapshot = listeners_;
    for (const auto& [token, listener] : snapshot) {
      if (subscribed(token)) listener(_currencyName);
    }
  }

 private:
  [[nodiscard]] bool subscribed(Token token) const {
    for (const auto& entry : listeners_) {
      if (entry.first == token) return true;
    }
    return false;
  }

  std::vector<std::pair<Token, Listener>> listeners_;
  Token lastToken_ = 0;
};
