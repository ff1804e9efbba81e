/*
 * Checks which addresses are handed to the desktop's opener and that a refused one starts no
 * process. A recording spawner takes the place of the real launch: StoreLinks calls it with the
 * argument list, and the tests then read what was recorded. Pages come from the settings, while
 * open() takes an address directly.
 */
#include "platform/services/StoreLinks.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/core/Settings.h"

namespace {

using platform::StoreLinks;

// The returned function keeps a pointer to this object, so a Spawned must stay in place and
// outlive the StoreLinks using it; the tests declare it first for that reason.
struct Spawned {
  std::vector<std::vector<std::string>> calls;
  StoreLinks::Spawner spawner() {
    return [this](const std::vector<std::string>& argv) {
      calls.push_back(argv);
      return true;
    };
  }
};

TEST(StoreLinks, OpensThePagesFromSettingsWithTheOpenerAndTheAddressAsOneArgument) {
  platform::Settings settings(nlohmann::json::parse(R"({"store": {
    "gamePage": "https://play.google.com/store/apps/details?id=com.example.game",
    "developerPage": "https://play.google.com/store/apps/dev?id=123",
    "otherGamePage": "https://example.com:8443/other#top",
    "privacyPage": "https://example.com/privacy"}})"));
  Spawned spawned;
  StoreLinks links(settings, spawned.spawner());
  EXPECT_TRUE(links.openGamePage());
  EXPECT_TRUE(links.openDeveloperPage());
  EXPECT_TRUE(links.openOtherGamePage());
  EXPECT_TRUE(links.openPrivacyPage());
  // Stops before the indexing below if a page was not opened.
  ASSERT_EQ(spawned.calls.size(), 4u);
  EXPECT_EQ(spawned.calls[0], (std::vector<std::string>{"xdg-open", "https://play.google.com/store/apps/details?id=com.example.game"}));
  EXPECT_EQ(spawned.calls[1][1], "https://play.google.com/store/apps/dev?id=123");
  EXPECT_EQ(spawned.calls[2][1], "https://example.com:8443/other#top");
  EXPECT_EQ(spawned.calls[3][1], "https://example.com/privacy");
}

TEST(StoreLinks, RefusesAnythingButAPlainHttpsAddressAndSpawnsNothing) {
  // Each entry breaks the accepted form in its own way. The scheme is matched in lower case only,
  // and port 99999 is above the highest possible, 65535, while 8443 passes in the test above.
  const char* refused[] = {
      "",
      "http://example.com/",
      "HTTPS://example.com/",
      "https://",
      "file:///etc/passwd",
      "javascript:alert(1)",
      "https://example.com/a b",
      "https://example.com/\"; rm -rf ~",
      "https://example.com/`id`",
      "https://example.com/$(id)x'",
      "https://user:pw@example.com/",
      "https://-example.com/",
      "https://example.com:99999/",
      "https://example.com\n/",
      "https://exa\\mple.com/",
      "https://example.com/<script>",
      " https://example.com/",
  };
  platform::Settings settings;
  for (const char* url : refused) {
    // A new capture for each address, so a refusal logged for an earlier one cannot satisfy the
    // check.
    platform::log::ScopedCapture log;
    Spawned spawned;
    StoreLinks links(settings, spawned.spawner());
    EXPECT_FALSE(links.open(url)) << url;
    EXPECT_TRUE(spawned.calls.empty()) << url;
    EXPECT_TRUE(log->contains("store link refused")) << url;
  }
  Spawned spawned;
  StoreLinks links(settings, spawned.spawner());
  // With default settings there is no address to open, and the call reports false just as a
  // refusal does.
  EXPECT_FALSE(links.openGamePage());  // no page set
  EXPECT_TRUE(spawned.calls.empty());
}

}  // namespace
