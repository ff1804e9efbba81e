/*
 * Checks a store address against a strict https pattern and hands it to a spawner, by default one
 * that launches the desktop's opener. The addresses are read from settings once, at construction,
 * and checked each time one is opened. A true result means only that the opener started, since its
 * exit status is collected later and ignored.
 */
#include "platform/services/StoreLinks.h"

#include <cstring>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

#include "platform/core/Log.h"
#include "platform/core/Settings.h"

extern char** environ;

namespace platform {
namespace {

constexpr std::string_view kOpener = "xdg-open";  // the desktop's "open this address" program

// Starts the program found on PATH and reaps it in the background so it leaves no zombie.
bool spawnDetached(const std::vector<std::string>& args) {
  // The pointers borrow the strings in args, which outlive the spawn call; the closing null marks
  // the end of the vector.
  std::vector<char*> argv;
  argv.reserve(args.size() + 1);
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ);
  // posix_spawnp returns the error number itself instead of setting errno, so rc is what strerror
  // needs.
  if (rc != 0) {
    log::warn("store link: could not start {}: {}", args[0], std::strerror(rc));
    return false;
  }
  // The wait happens on its own thread because it lasts until the opener exits, which would
  // otherwise block the caller.
  std::thread([pid] {
    int status = 0;
    waitpid(pid, &status, 0);
  }).detach();
  return true;
}

bool isHostChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

// Characters of a URL's path, query and fragment, without the ones a shell or a browser's
// command line could read differently (quotes, spaces, backslashes, angle brackets, backticks).
bool isPathChar(char c) {
  if (isHostChar(c)) return true;
  return std::string_view("_~/?#[]@!$&()*+,;=%:").find(c) != std::string_view::npos;
}

}  // namespace

StoreLinks::StoreLinks(const Settings& settings, Spawner spawner)
    : gamePage_(settings.getString("store.gamePage", "")),
      developerPage_(settings.getString("store.developerPage", "")),
      otherGamePage_(settings.getString("store.otherGamePage", "")),
      privacyPage_(settings.getString("store.privacyPage", "")),
      spawner_(spawner ? std::move(spawner) : Spawner(spawnDetached)) {}

bool StoreLinks::isPlainHttpsUrl(std::string_view url) {
  constexpr std::string_view kScheme = "https://";
  if (url.size() <= kScheme.size() || url.substr(0, kScheme.size()) != kScheme) return false;
  std::string_view rest = url.substr(kScheme.size());
  // The authority ends at the first slash, question mark or hash, or at the end of the address.
  // User info fails the checks that follow: in "user@host" the @ is no host character, and in
  // "user:pw@host" the text after the colon is no number.
  const size_t hostEnd = rest.find_first_of("/?#");
  std::string_view authority = rest.substr(0, hostEnd);
  // host[:port], no user info
  const size_t colon = authority.find(':');
  const std::string_view host = authority.substr(0, colon);
  if (host.empty() || host.front() == '.' || host.front() == '-') return false;
  for (char c : host) {
    if (!isHostChar(c)) return false;
  }
  if (colon != std::string_view::npos) {
    const std::string_view port = authority.substr(colon + 1);
    // Five digits at most keep value at 99999 or less, so it cannot overflow before the range
    // check.
    if (port.empty() || port.size() > 5) return false;
    long value = 0;
    for (char c : port) {
      if (c < '0' || c > '9') return false;
      value = value * 10 + (c - '0');
    }
    if (value == 0 || value > 65535) return false;
  }
  // Without this return, substr would throw for an address that has no path, query or fragment.
  if (hostEnd == std::string_view::npos) return true;
  for (char c : rest.substr(hostEnd)) {
    if (!isPathChar(c)) return false;
  }
  return true;
}

bool StoreLinks::open(const std::string& url) {
  if (!isPlainHttpsUrl(url)) {
    log::warn("store link refused: \"{}\" is not a plain https address", url);
    return false;
  }
  return spawner_({std::string(kOpener), url});
}

}  // namespace platform
