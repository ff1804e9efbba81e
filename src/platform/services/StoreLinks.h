#pragma once
// Opening a page of the app store: on desktop, the system's opener (xdg-open) with the address
// as its one argument, started through posix_spawnp with an argument vector, never a shell.
// Only a plain https address is opened; anything else is refused with a log line.
//
// The three pages the menu links to are settings (docs/content.md, "store"):
//   store.gamePage       this game's store page (rate us)
//   store.developerPage  the maker's developer page (more games)
//   store.otherGamePage  the store page of the maker's other game
// and the menu's privacy link opens one more:
//   store.privacyPage    the game's privacy policy

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Service.h"

namespace platform {

class Settings;

class StoreLinks final : public Service {
 public:
  // Starts a program with an argument vector (argv[0] is the program); true when it started.
  using Spawner = std::function<bool(const std::vector<std::string>& argv)>;

  // Addresses from settings; spawner defaults to posix_spawnp (tests pass their own to watch).
  explicit StoreLinks(const Settings& settings, Spawner spawner = {});

  // True for "https://host[:port][/path][?query][#fragment]" made only of printable ASCII URL
  // characters: no spaces, quotes, angle brackets, backslashes, control bytes or user info.
  [[nodiscard]] static bool isPlainHttpsUrl(std::string_view url);

  // Opens the address; false (with a logged warning) when it is refused or cannot be opened.
  bool open(const std::string& url);
  bool openGamePage() { return open(gamePage_); }
  bool openDeveloperPage() { return open(developerPage_); }
  bool openOtherGamePage() { return open(otherGamePage_); }
  bool openPrivacyPage() { return open(privacyPage_); }

  [[nodiscard]] const std::string& gamePage() const { return gamePage_; }
  [[nodiscard]] const std::string& developerPage() const { return developerPage_; }
  [[nodiscard]] const std::string& otherGamePage() const { return otherGamePage_; }
  [[nodiscard]] const std::string& privacyPage() const { return privacyPage_; }

 private:
  std::string gamePage_;
  std::string developerPage_;
  std::string otherGamePage_;
  std::string privacyPage_;
  Spawner spawner_;
};

}  // namespace platform
