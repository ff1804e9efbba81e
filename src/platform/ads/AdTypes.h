#pragma once
// Value types of the primary advert SDK: requests, errors, rewards, banner sizes and positions.

#include <string>

namespace platform::ads {

// What an advert is requested with. The game always sends the default (empty) request.
struct AdRequest {};

// Why an advert failed to load or to show.
struct AdError {
  int code = 0;          // one of the codes below
  std::string message;   // for people

  static constexpr int kInternalError = 0;
  static constexpr int kInvalidRequest = 1;  // e.g. an empty unit identifier
  static constexpr int kNetworkError = 2;
  static constexpr int kNoFill = 3;
  static constexpr int kNotReady = 4;        // show() before the advert loaded
  static constexpr int kAlreadyShowing = 5;  // another full-screen advert is on screen
  static constexpr int kAlreadyUsed = 6;     // an advert object shows once

  // The text form the game's log lines quote: "Code: 3, Message: No fill".
  [[nodiscard]] std::string text() const { return "Code: " + std::to_string(code) + ", Message: " + message; }
};

// What a rewarded advert pays, as the advert unit is set up (the game uses its own reward numbers).
struct Reward {
  std::string type;
  double amount = 0;
};

// Banner sizes: the standard banner, 320 × 50 device-independent pixels.
enum class AdSize { Banner };

// Banner position codes (BannerAdPosition in content): where on screen the strip sits.
namespace AdPosition {
constexpr int Top = 0;
constexpr int Bottom = 1;
constexpr int TopLeft = 2;
constexpr int TopRight = 3;
constexpr int BottomLeft = 4;
constexpr int BottomRight = 5;
constexpr int Center = 6;
}  // namespace AdPosition

}  // namespace platform::ads
