// The one loader behind the menu's and the in-game interface's loading screens: the bar's
// fraction and percentage for a load's raw progress.

#include <gtest/gtest.h>

#include "menu/SceneLoader.h"

namespace {

struct Shown {
  float raw;  // the load's progress
  float bar;
  const char* percent;
};

class LoadingBar : public ::testing::TestWithParam<Shown> {};

TEST_P(LoadingBar, ShowsProgressOverTheReadyMarkAsAWholePercentage) {
  const float shown = SceneLoader::shownFraction(GetParam().raw);
  EXPECT_NEAR(shown, GetParam().bar, 1e-6f);
  EXPECT_EQ(SceneLoader::percentText(shown), GetParam().percent);
}

INSTANTIATE_TEST_SUITE_P(Progress, LoadingBar,
                         ::testing::Values(Shown{0.0f, 0.0f, "0%"}, Shown{0.3f, 1.0f / 3, "33%"}, Shown{0.45f, 0.5f, "50%"},
                                           Shown{0.899f, 0.998889f, "99%"}, Shown{0.9f, 1.0f, "100%"},
                                           Shown{1.0f, 1.0f, "100%"}));

}  // namespace
