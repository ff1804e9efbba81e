#pragma once
// The video advert network's SDK: full-screen videos addressed by placement names ("video",
// "rewardedVideo"), reporting back through a listener. Scripts reach it with
// world().service<platform::ads::VideoAdSdk>().

#include <string>
#include <string_view>

#include "platform/ads/VideoAdListener.h"

namespace platform::ads {

class VideoAdSdk {
 public:
  virtual ~VideoAdSdk() = default;

  // Whether the network serves the platform the game runs on.
  [[nodiscard]] virtual bool isSupported() const = 0;
  // The name of that platform, as the game's log line prints it.
  [[nodiscard]] virtual std::string_view platformName() const = 0;
  // Starts the SDK for a game registered with the network; test mode serves test videos.
  virtual void initialize(const std::string& gameId, bool testMode, VideoAdListener& listener) = 0;
  virtual void load(const std::string& placement, VideoAdListener& listener) = 0;
  virtual void show(const std::string& placement, VideoAdListener& listener) = 0;
};

}  // namespace platform::ads
