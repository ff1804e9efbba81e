// The window's advert presenter: a full-screen advert takes every press until it is closed, its
// close button works only once the advert allows it, a tap on the card is a click, house adverts
// come in turn, and banners sit at their position code.

#include <gtest/gtest.h>

#include <ostream>

#include <memory>

#include "platform/ads/AdTypes.h"
#include "platform/ui/AdOverlay.h"
#include "support/UiFixture.h"

using namespace platform;
using test::Calls;

namespace {

// Ties one advert to counters that its two callbacks raise. The callbacks capture this object's
// address, so it must stay in place for as long as the advert may call back.
struct Showing {
  explicit Showing(double closeAfter, bool rewarded = false) {
    // A closeAfter of 0 lets the close button work at once, while 30 keeps it refusing through the
    // few frames a test runs.
    advert = std::make_shared<ads::AdShowing>(ads::AdShowing::Content{"House", "text", rewarded, 30, closeAfter},
                                              [this] { ++closes; }, [this] { ++clicks; });
  }
  std::shared_ptr<ads::AdShowing> advert;
  int closes = 0;
  int clicks = 0;
};

// The base class is built first, so ui already exists when the presenter is handed over. The
// fixture keeps its own shared pointer because the tests show and hide adverts directly, with no
// network between.
struct OverlayWorld : test::UiWorld {
  OverlayWorld() {
    overlay = std::make_shared<AdOverlay>(std::vector<AdOverlay::HouseAdvert>{{"Emberback", "a", "house_emberback"},
                                                                              {"Free hunt", "b", "house_freehunt"}});
    ui->setAdOverlay(overlay);
  }
  std::shared_ptr<AdOverlay> overlay;
};

TEST(AdOverlay, AFullScreenAdvertTakesEveryPressUntilItCloses) {
  OverlayWorld t;
  Showing s(0);
  t.overlay->showFullScreen(s.advert);
  t.input->scripted().tap(t.centre("Canvas/PlayButton"));
  t.frame();
  // J is the play button's shortcut, so the advert has to hold back keys as well as taps.
  t.input->scripted().keyDown(Key::J);
  t.frame();
  EXPECT_TRUE(Calls::journal.empty()) << "neither the button under it nor its shortcut";
  EXPECT_EQ(s.closes, 0) << "the tap fell on the card, not on its close button";

  // The layout is worked out from the window size alone, so the test can aim at the same
  // rectangles the overlay uses.
  const AdOverlay::FullScreenLayout l = AdOverlay::fullScreenLayout(t.ui->windowSize());
  t.input->scripted().tap(l.close.center());
  t.frame();
  EXPECT_EQ(s.closes, 1);
  // The close callback here only counts, so the advert stays up until it is hidden by hand.
  t.overlay->hideFullScreen(s.advert);  // the network takes it off the screen
  t.input->scripted().tap(t.centre("Canvas/PlayButton"));
  t.frame();
  // One tap writes two journal entries, because the play button has two bound operations.
  EXPECT_EQ(Calls::journal.size(), 2u) << "presses reach the game again";
}

TEST(AdOverlay, GameTimeStandsStillWhileAFullScreenAdvertIsUp) {
  OverlayWorld t;
  Showing s(0);
  t.overlay->showFullScreen(s.advert);
  // Both clocks are read after this frame; read earlier, the game time could still move once
  // before the advert is noticed.
  t.frame();  // the next frame sees it
  const double gameTime = t.world->time().time;
  const double realTime = t.world->time().unscaledTime;
  for (int i = 0; i < 30; ++i) t.frame();
  // Compared exactly, since a paused clock must not gain even a rounding error, while the unscaled
  // clock has to keep running.
  EXPECT_EQ(t.world->time().time, gameTime);
  EXPECT_GT(t.world->time().unscaledTime, realTime + 0.4);
  EXPECT_EQ(t.world->time().timeScale, 1) << "the time scale is the game's own";
  t.overlay->hideFullScreen(s.advert);
  t.frame();
  t.frame();
  EXPECT_GT(t.world->time().time, gameTime);
}

TEST(AdOverlay, TheCloseButtonWorksOnlyOnceTheAdvertAllowsItAndTheCardTakesClicks) {
  OverlayWorld t;
  Showing s(30);
  t.overlay->showFullScreen(s.advert);
  const AdOverlay::FullScreenLayout l = AdOverlay::fullScreenLayout(t.ui->windowSize());
  t.input->scripted().tap(l.close.center());
  t.frame();
  EXPECT_EQ(s.closes, 0);
  t.input->scripted().tap(l.picture.center());
  t.frame();
  EXPECT_EQ(s.clicks, 1);
  // A click on the card leaves the advert up; only the close button ends it.
  EXPECT_FALSE(s.advert->closed());
}

TEST(AdOverlay, EscapeIsTheCloseButtonsKey) {
  OverlayWorld t;
  Showing early(30);
  t.overlay->showFullScreen(early.advert);
  t.input->scripted().keyDown(Key::Escape);
  t.frame();
  EXPECT_EQ(early.closes, 0) << "refused while closing is not allowed";
  t.overlay->hideFullScreen(early.advert);
  Showing allowed(0);
  t.overlay->showFullScreen(allowed.advert);
  // Letting go first makes the next keyDown a fresh press rather than a key still held from the
  // refused try.
  t.input->scripted().keyUp(Key::Escape);
  t.frame();
  t.input->scripted().keyDown(Key::Escape);
  t.frame();
  EXPECT_EQ(allowed.closes, 1);
}

// The turn moves on with each showFullScreen, and the third showing wraps round the list of two to
// its first entry.
TEST(AdOverlay, HouseAdvertsComeInTurn) {
  OverlayWorld t;
  const char* expected[] = {"Emberback", "Free hunt", "Emberback"};
  for (const char* title : expected) {
    Showing s(0);
    t.overlay->showFullScreen(s.advert);
    EXPECT_EQ(t.overlay->currentHouseAdvert().title, title);
    t.overlay->hideFullScreen(s.advert);
  }
  EXPECT_EQ(t.overlay->current(), nullptr);
}

struct BannerPlace {
  int position;
  glm::vec2 min;  // at 1920 × 1080, an 840 × 130 strip
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// BannerPlace.
void PrintTo(const BannerPlace& c, std::ostream* os) { *os << "position " << c.position; }
class BannerRect : public ::testing::TestWithParam<BannerPlace> {};

TEST_P(BannerRect, SitsAtItsPositionCode) {
  const UiRect r = AdOverlay::bannerRect(GetParam().position, {1920, 1080});
  EXPECT_EQ(r.size, glm::vec2(840, 130));
  EXPECT_EQ(r.min, GetParam().min);
}

// In a 1920 × 1080 window the strip is centred at x = (1920 - 840) / 2 = 540 and meets the right
// edge at 1920 - 840 = 1080. Bottom is y = 1080 - 130 = 950 and the middle is 950 / 2 = 475. The
// unknown code 42 falls back to the top centre.
INSTANTIATE_TEST_SUITE_P(Positions, BannerRect,
                         ::testing::Values(BannerPlace{ads::AdPosition::Top, {540, 0}},
                                           BannerPlace{ads::AdPosition::Bottom, {540, 950}},
                                           BannerPlace{ads::AdPosition::TopLeft, {0, 0}},
                                           BannerPlace{ads::AdPosition::TopRight, {1080, 0}},
                                           BannerPlace{ads::AdPosition::BottomLeft, {0, 950}},
                                           BannerPlace{ads::AdPosition::BottomRight, {1080, 950}},
                                           BannerPlace{ads::AdPosition::Center, {540, 475}},
                                           BannerPlace{42, {540, 0}}));

}  // namespace
