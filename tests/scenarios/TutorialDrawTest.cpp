// The tutorial's pictures drawn offscreen at both screen sizes: the first panel, the ring on the
// claw button and the flight checkpoint's banner each appear whole on screen, drawn where their
// rectangle is and nowhere else. The pictures are kept as tutorial_<step>_<width>.png in the
// test's working folder.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/ui/UiService.h"
#include "scenarios/TutorialPlayer.h"
#include "scenarios/UiPictures.h"

namespace {

using test::kButtons;
using test::kUi;

struct TutorialDraw : test::TutorialPlayer, ::testing::WithParamInterface<glm::ivec2> {
  TutorialDraw() : pictures(*game.world, GetParam().x, GetParam().y) {}
  void SetUp() override {
    TutorialPlayer::SetUp();
    ui = game.world->service<platform::UiService>();
    game.run(test::kFrame);
  }
  std::vector<std::uint8_t> draw() { return pictures.draw({0.3f, 0.5f, 0.35f}); }
  // `path` is on screen whole and draws `share` of its rectangle at least, nothing outside it.
  void expectDrawn(const std::string& path, const std::string& step, float share) {
    SCOPED_TRACE(step);
    platform::GameObject& o = game.object(path);
    ASSERT_TRUE(o.activeInHierarchy());
    const auto with = draw();
    pictures.save("tutorial_" + step + "_" + std::to_string(GetParam().x) + ".png", with);
    const auto* laidOut = ui->find(o);
    ASSERT_NE(laidOut, nullptr);
    const platform::UiRect r = laidOut->screen;
    o.setActive(false);
    const auto without = draw();
    o.setActive(true);
    draw();  // lays the screen out with it again
    const glm::vec2 size = GetParam();
    EXPECT_GE(r.min.x, 0);
    EXPECT_GE(r.min.y, 0);
    EXPECT_LE(r.max().x, size.x);
    EXPECT_LE(r.max().y, size.y);
    int inside = 0;
    int outside = 0;
    for (int y = 0; y < GetParam().y; ++y) {
      for (int x = 0; x < GetParam().x; ++x) {
        const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(GetParam().x) + static_cast<size_t>(x)) * 4;
        const bool changed = std::abs(with[i] - without[i]) + std::abs(with[i + 1] - without[i + 1]) +
                                 std::abs(with[i + 2] - without[i + 2]) >
                             6;
        if (!changed) continue;
        const bool in = x >= r.min.x - 1 && x <= r.max().x + 1 && y >= r.min.y - 1 && y <= r.max().y + 1;
        ++(in ? inside : outside);
      }
    }
    EXPECT_EQ(outside, 0);
    EXPECT_GT(inside, static_cast<int>(share * r.size.x * r.size.y));
  }

  test::UiPictures pictures;
  platform::UiService* ui = nullptr;
};

TEST_P(TutorialDraw, ThreeStepsShowTheirPictures) {
  expectDrawn(std::string(kUi) + "ObjectivePanel", "objective", 0.6f);
  walkToTheGoat();
  if (HasFatalFailure()) return;
  expectDrawn(std::string(kUi) + "ClawRing", "claw_ring", 0.08f);
  // The ring sits round the claw button.
  const auto* ring = ui->find(game.object(std::string(kUi) + "ClawRing"));
  const auto* claw = ui->find(game.object(std::string(kButtons) + "AttackButtons/ClawButton"));
  ASSERT_NE(ring, nullptr);
  ASSERT_NE(claw, nullptr);
  EXPECT_LT(glm::distance(ring->screen.center(), claw->screen.center()), 2.0f);
  EXPECT_GT(ring->screen.size.x, claw->screen.size.x);
  huntAndEat();
  if (HasFatalFailure()) return;
  jumpAndTakeOff();
  if (HasFatalFailure()) return;
  expectDrawn(std::string(kUi) + "GoToCheckPoint", "flight_checkpoint", 0.6f);
}

INSTANTIATE_TEST_SUITE_P(Sizes, TutorialDraw, ::testing::Values(glm::ivec2(1280, 720), glm::ivec2(1920, 1080)));

}  // namespace
