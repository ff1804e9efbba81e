/*
 * Turns the video network's result codes into fixed upper-case text. The views point at string
 * literals, so they stay valid for the whole run. The switches have no default, which lets a
 * compiler warn when a new enumerator is left out; Unknown, and a value outside the enum, reach
 * the final return and give UNKNOWN.
 */
#include "platform/ads/VideoAdListener.h"

namespace platform::ads {

std::string_view name(VideoInitError e) {
  switch (e) {
    case VideoInitError::InternalError: return "INTERNAL_ERROR";
    case VideoInitError::InvalidArgument: return "INVALID_ARGUMENT";
    case VideoInitError::Unknown: break;
  }
  return "UNKNOWN";
}

std::string_view name(VideoLoadError e) {
  switch (e) {
    // The text does not follow the enumerator's name here, so it can't be derived from the name.
    case VideoLoadError::Initialization: return "INITIALIZE_FAILED";
    case VideoLoadError::InternalError: return "INTERNAL_ERROR";
    case VideoLoadError::InvalidArgument: return "INVALID_ARGUMENT";
    case VideoLoadError::NoFill: return "NO_FILL";
    case VideoLoadError::Timeout: return "TIMEOUT";
    case VideoLoadError::Unknown: break;
  }
  return "UNKNOWN";
}

std::string_view name(VideoShowError e) {
  switch (e) {
    case VideoShowError::NotInitialized: return "NOT_INITIALIZED";
    case VideoShowError::NotReady: return "NOT_READY";
    case VideoShowError::VideoPlayerError: return "VIDEO_PLAYER_ERROR";
    case VideoShowError::InvalidArgument: return "INVALID_ARGUMENT";
    case VideoShowError::AlreadyShowing: return "ALREADY_SHOWING";
    case VideoShowError::InternalError: return "INTERNAL_ERROR";
    case VideoShowError::Unknown: break;
  }
  return "UNKNOWN";
}

std::string_view name(VideoCompletionState s) {
  switch (s) {
    case VideoCompletionState::Skipped: return "SKIPPED";
    case VideoCompletionState::Completed: return "COMPLETED";
    case VideoCompletionState::Unknown: break;
  }
  return "UNKNOWN";
}

}  // namespace platform::ads
