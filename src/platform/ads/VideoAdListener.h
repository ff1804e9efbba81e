#pragma once
// What the video advert network reports back: start-up, loads and shows of placements. Every
// callback runs on the script thread. A listener that is destroyed while a callback is on its
// way gets nothing (the SDK holds only its life token).

#include <memory>
#include <string>
#include <string_view>

namespace platform::ads {

enum class VideoInitError { Unknown, InternalError, InvalidArgument };
enum class VideoLoadError { Unknown, Initialization, InternalError, InvalidArgument, NoFill, Timeout };
enum class VideoShowError { Unknown, NotInitialized, NotReady, VideoPlayerError, InvalidArgument, AlreadyShowing, InternalError };
enum class VideoCompletionState { Unknown, Skipped, Completed };

// The names the game's log lines print ("NoFill", "Completed", ...).
[[nodiscard]] std::string_view name(VideoInitError e);
[[nodiscard]] std::string_view name(VideoLoadError e);
[[nodiscard]] std::string_view name(VideoShowError e);
[[nodiscard]] std::string_view name(VideoCompletionState s);

class VideoAdListener {
 public:
  VideoAdListener() = default;
  virtual ~VideoAdListener() = default;
  VideoAdListener(const VideoAdListener&) = delete;
  VideoAdListener& operator=(const VideoAdListener&) = delete;

  virtual void onInitializationComplete() {}
  virtual void onInitializationFailed(VideoInitError /*error*/, const std::string& /*message*/) {}
  virtual void onAdLoaded(const std::string& /*placement*/) {}
  virtual void onAdFailedToLoad(const std::string& /*placement*/, VideoLoadError /*error*/, const std::string& /*message*/) {}
  virtual void onShowFailure(const std::string& /*placement*/, VideoShowError /*error*/, const std::string& /*message*/) {}
  virtual void onShowStart(const std::string& /*placement*/) {}
  virtual void onShowClick(const std::string& /*placement*/) {}
  virtual void onShowComplete(const std::string& /*placement*/, VideoCompletionState /*state*/) {}

  // Expires when the listener is destroyed.
  [[nodiscard]] std::weak_ptr<const void> lifeToken() const { return life_; }

 private:
  std::shared_ptr<const int> life_ = std::make_shared<const int>(0);
};

}  // namespace platform::ads
