#pragma once
// How the local advert network behaves, from content/settings.json "ads.network" (see
// docs/content.md). A player who wants no adverts sets serveNothing (or starts the game with
// --no-ads): nothing is ever on screen, and a rewarded advert asked for fails to show, so the
// game answers with its no-advert message.

#include <string>

namespace platform {
class Settings;
}

namespace platform::ads {

struct AdBehaviour {
  double loadDelaySeconds = 1.0;           // from loadAd / load / cache to its answer
  double fillRate = 1.0;                   // 0..1: share of loads that get an advert
  double loadFailureRate = 0.0;            // 0..1: share of loads that fail with a network error
  double showFailureRate = 0.0;            // 0..1: share of shows of a loaded advert that fail
  double showSeconds = 5.0;                // length of a full-screen advert
  double interstitialCloseAfterSeconds = 3.0;  // an interstitial's close button works from then
  double rewardedCloseAfterSeconds = 0.0;      // a rewarded advert's (closing early forfeits the reward)
  bool serveNothing = false;               // no advert of any network ever shows
  std::string houseTitle = "Emberwing";    // the house advert's texts
  std::string houseText;
  std::string bannerText;

  // Reads "ads.network.*"; a value of the wrong type is reported by Settings, and one out of
  // range (a rate outside 0..1, a negative time) is reported and clamped.
  static AdBehaviour fromSettings(const Settings& settings);
};

}  // namespace platform::ads
