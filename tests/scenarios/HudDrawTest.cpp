// The game scene's HUD drawn offscreen: the cooldown sweep of a round action button stays inside
// the button's circle. The pictures are kept as hud_cooldown_<fill>.png in the test's working folder.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "platform/ui/UiService.h"
#include "platform/ui/Widgets.h"
#include "scenarios/GameSceneWorld.h"
#include "scenarios/UiPictures.h"

namespace {

constexpr int kHudWidth = 1280;
constexpr int kHudHeight = 720;

// Each button is drawn twice at the same game time, with and without its fill, and the differing
// pixels are sorted by distance from the button's centre.
TEST(HudDraw, ACooldownSweepStaysInsideItsRoundButton) {
  test::GameSceneWorld game(1, 1, 0);
  ASSERT_TRUE(game.loaded);
  auto* ui = game.world->service<platform::UiService>();
  test::UiPictures pictures(*game.world, kHudWidth, kHudHeight);
  game.run(2.2);
  const auto draw = [&] { return pictures.draw({0.3f, 0.5f, 0.35f}); };

  const struct {
    const char* button;
    const char* fill;
  } cases[] = {{"HUD/AbilityButtons/AttackButtons/ClawButton", "AttackFillImg"}, {"HUD/AbilityButtons/FlyButton", "FlyFillImg"}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.button);
    platform::GameObject& button = game.object(k.button);
    ASSERT_TRUE(button.getComponent<platform::Button>()->press());
    game.run(0.5);  // a third of the fly cooldown, half the claw's
    platform::GameObject& fill = *button.findChild(k.fill);
    ASSERT_TRUE(fill.activeSelf());
    const auto during = draw();
    pictures.save(std::string("hud_cooldown_") + k.fill + ".png", during);
    // Nothing runs the game between the two draws, so a pixel that differs comes from the fill
    // alone.
    fill.setActive(false);
    const auto before = draw();  // the same frame without the sweep
    fill.setActive(true);
    const platform::UiRect r = ui->find(button)->screen;
    const glm::vec2 c = r.center();
    // Half the shorter side gives the largest circle that fits; the rectangle's corners lie
    // outside it, where a square sweep would show.
    const float radius = std::min(r.size.x, r.size.y) * 0.5f;
    int outsideChanged = 0;
    int insideChanged = 0;
    for (int y = static_cast<int>(r.min.y); y < static_cast<int>(r.max().y); ++y) {
      for (int x = static_cast<int>(r.min.x); x < static_cast<int>(r.max().x); ++x) {
        // Four values per pixel, row after row: x 10, y 2 starts at (2 * 1280 + 10) * 4 = 10280.
        const size_t i = (static_cast<size_t>(y) * kHudWidth + static_cast<size_t>(x)) * 4;
        // Differences of 2, 2 and 2 add up to 6 and pass as unchanged; 3, 2 and 2 count.
        const bool changed = std::abs(before[i] - during[i]) + std::abs(before[i + 1] - during[i + 1]) +
                                 std::abs(before[i + 2] - during[i + 2]) > 6;
        const float d = glm::length(glm::vec2(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f) - c);
        // The rim counts for neither side: with radius 50, outside starts beyond 51 and inside
        // ends below 40.
        if (d > radius + 1) outsideChanged += changed ? 1 : 0;
        if (d < radius * 0.8f) insideChanged += changed ? 1 : 0;
      }
    }
    EXPECT_EQ(outsideChanged, 0) << "the sweep spills past the circle";
    // Without this, a sweep that draws nothing would pass; radius 50 needs over 750 of roughly
    // 5000 inner pixels.
    EXPECT_GT(insideChanged, static_cast<int>(radius * radius * 0.3f)) << "the sweep is drawn";
  }
}

}  // namespace
