// The test canvas drawn through Dear ImGui into an offscreen GL context: every widget shows
// where the scene file put it, and typing reaches the focused text field. The picture is kept
// as ui_canvas.png in the test's working folder.

#include <gtest/gtest.h>

#include <imgui.h>

#include <algorithm>
#include <filesystem>

#include "platform/ui/Canvas.h"
#include "platform/ui/Picture.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiComponents.h"
#include "platform/ui/UiRenderer.h"
#include "platform/ui/Widgets.h"
#include "OffscreenGl.h"
#include "support/UiFixture.h"

using namespace platform;

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;

struct Rgb {
  int r, g, b;
};

Rgb at(const std::vector<unsigned char>& px, glm::vec2 p) {
  const size_t i = (static_cast<size_t>(p.y) * kWidth + static_cast<size_t>(p.x)) * 4;
  return {px[i], px[i + 1], px[i + 2]};
}

bool near(Rgb a, Rgb b, int tolerance = 12) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

::testing::AssertionResult looksLike(Rgb actual, Rgb expected, const char* what) {
  if (near(actual, expected)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << what << ": got (" << actual.r << ", " << actual.g << ", " << actual.b
                                       << "), expected about (" << expected.r << ", " << expected.g << ", "
                                       << expected.b << ")";
}

}  // namespace

TEST(UiDraw, TheTestCanvasShowsEveryWidgetWhereTheSceneFilePutIt) {
  test::OffscreenGl gl(kWidth, kHeight);
  test::UiWorld t({kWidth, kHeight});
  ASSERT_TRUE(t.loaded);
  UiRenderer::Options options;
  options.window = gl.window();
  options.glContext = gl.context();
  options.contentDir = EMBERWING_TEST_FIXTURES "/ui";
  t.ui->attachRenderer(std::make_unique<UiRenderer>(options));

  // Focus the name field and type more than it takes.
  t.input->scripted().tap(t.centre("Canvas/Name"));
  for (int frame = 0; frame < 4; ++frame) {
    t.frame();
    gl.clear(0.25f, 0.35f, 0.3f);
    t.ui->drawOverlay(*t.world);
    if (frame == 1) {
      ImGui::SetCurrentContext(t.ui->renderer()->context());
      ImGui::GetIO().AddInputCharactersUTF8("Ωmega Drâgonfly");
    }
  }
  EXPECT_EQ(t.component<InputField>("Canvas/Name").text, "Ωmega Dr") << "eight characters, not eight bytes";
  // End the edit so the field shows its text as a label.
  t.input->scripted().tap({5, 5});
  t.frame();
  gl.clear(0.25f, 0.35f, 0.3f);
  t.ui->drawOverlay(*t.world);
  const auto px = gl.pixels();
  gl.savePng("ui_canvas.png", px);

  const Rgb background{64, 89, 77};
  // Normal button: its own orange; refused button: greyed, darker and duller.
  const UiRect play = t.screen("Canvas/PlayButton");
  const UiRect locked = t.screen("Canvas/LockedButton");
  const glm::vec2 inset(30, 30);  // inside, clear of the rounded corner and the label
  EXPECT_TRUE(looksLike(at(px, play.min + inset), {230, 115, 26}, "normal button"));
  const Rgb grey = at(px, locked.min + inset);
  EXPECT_LT(grey.r, 170);
  EXPECT_FALSE(near(grey, background)) << "the refused button is drawn";
  // Labels are drawn: light pixels on each button's middle row.
  auto anyLight = [&](const UiRect& r) {
    for (float x = r.min.x; x < r.max().x; x += 1) {
      const Rgb c = at(px, {x, r.center().y});
      if (c.r > 200 && c.g > 200 && c.b > 200) return true;
    }
    return false;
  };
  EXPECT_TRUE(anyLight(play)) << "the \"Play\" label";
  // Radial fill from the top, clockwise, half: the right half is blue, the left is not.
  const UiRect dial = t.screen("Canvas/Cooldown");
  EXPECT_TRUE(looksLike(at(px, dial.center() + glm::vec2(dial.size.x * 0.3f, 0)), {51, 153, 255}, "filled half"));
  EXPECT_TRUE(looksLike(at(px, dial.center() - glm::vec2(dial.size.x * 0.3f, 0)), {42, 58, 50}, "empty half, on its dark disc"));
  // Slider at -40 of -80..0: filled to the middle.
  const UiRect bar = t.screen("Canvas/Volume");
  EXPECT_TRUE(looksLike(at(px, {bar.min.x + bar.size.x * 0.25f, bar.center().y}), {242, 153, 38}, "slider fill"));
  EXPECT_FALSE(near(at(px, {bar.min.x + bar.size.x * 0.8f, bar.center().y}), {242, 153, 38})) << "slider track";
  // Text field: its white box.
  const UiRect field = t.screen("Canvas/Name");
  EXPECT_TRUE(looksLike(at(px, field.max() - glm::vec2(20, 10)), {243, 245, 244}, "text field"));
}

TEST(UiDraw, AMissingFontIsAClearError) {
  try {
    (void)UiRenderer::findFont("/nowhere/NoSuchFont.ttf");
    SUCCEED() << "DejaVu Sans is installed, so the fallback was found";
  } catch (const FontMissingError& e) {
    EXPECT_NE(std::string(e.what()).find("fonts-dejavu-core"), std::string::npos);
  }
}

TEST(Pictures, ABadDescriptionNamesTheShapeAndTheProblem) {
  try {
    (void)Picture::fromJson(nlohmann::json::parse(R"({"size": [10, 10], "shapes": [
        {"type": "circle", "center": [5, 5], "radius": 4}, {"type": "blob"}]})"));
    FAIL() << "accepted";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "shape 1: unknown type \"blob\"");
  }
}

namespace {

// Lays every picture of the game out on a grid, for a look at them all at once.
GameObject& gallery(World& world) {
  GameObject& canvas = world.createObject("Gallery");
  canvas.addComponent<Canvas>();
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(EMBERWING_CONTENT_DIR) / "ui" / "pictures")) {
    names.push_back(entry.path().stem().string());
  }
  std::sort(names.begin(), names.end());
  for (size_t i = 0; i < names.size(); ++i) {
    GameObject& cell = world.createObject(names[i], &canvas);
    auto& rt = cell.addComponent<RectTransform>();
    rt.anchorMin = rt.anchorMax = rt.pivot = glm::vec2(0, 0);
    rt.anchoredPosition = glm::vec2(20 + static_cast<float>(i % 7) * 270, 20 + static_cast<float>(i / 7) * 260);
    const bool wide = names[i].starts_with("name_") || names[i].starts_with("loading_");
    rt.sizeDelta = wide ? glm::vec2(256, 144) : glm::vec2(200, 200);
    if (names[i].starts_with("name_")) rt.sizeDelta = glm::vec2(256, 64);
    cell.addComponent<Image>().sprite = names[i];
  }
  return canvas;
}

}  // namespace

TEST(UiDraw, EveryPictureOfTheGameReadsAndDraws) {
  test::OffscreenGl gl(kWidth, kHeight);
  WorldConfig config;
  config.contentDir = EMBERWING_CONTENT_DIR;
  World world(config);
  registerUiComponents(world.registry());
  auto& ui = world.addService<UiService>();
  ui.setWindowSize({kWidth, kHeight});
  UiRenderer::Options options;
  options.window = gl.window();
  options.glContext = gl.context();
  options.contentDir = config.contentDir;
  ui.attachRenderer(std::make_unique<UiRenderer>(options));
  GameObject& canvas = gallery(world);
  for (size_t i = 0; i < canvas.childCount(); ++i) {
    EXPECT_NE(ui.renderer()->pictures().get(canvas.child(i)->name()), nullptr) << canvas.child(i)->name();
  }
  world.runFrame(1.0 / 60);
  gl.clear(0.2f, 0.22f, 0.25f);
  ui.drawOverlay(world);
  gl.savePng("ui_pictures.png", gl.pixels());

  // The loading screen, switched on at 45% as a loading routine would show it.
  world.destroy(canvas);
  GameObject& root = world.createObject("Canvas");
  root.addComponent<Canvas>();
  GameObject& screen = world.instantiate(*world.scenes().prefab("ui/loading_screen"), &root);
  screen.setActive(true);
  ASSERT_NE(screen.findChild("Bar"), nullptr);
  ASSERT_NE(screen.findChild("Percent"), nullptr);
  screen.findChild("Bar")->getComponent<Slider>()->setValue(0.45f);
  screen.findChild("Percent")->getComponent<Text>()->text = "45%";
  world.runFrame(1.0 / 60);
  gl.clear(0, 0, 0);
  ui.drawOverlay(world);
  const auto px = gl.pixels();
  gl.savePng("ui_loading.png", px);
  const UiRect bar = ui.find(*screen.findChild("Bar"))->screen;
  EXPECT_TRUE(looksLike(at(px, {bar.min.x + bar.size.x * 0.3f, bar.center().y}), {242, 140, 26}, "bar fill"));
  EXPECT_FALSE(near(at(px, {bar.min.x + bar.size.x * 0.7f, bar.center().y}), {242, 140, 26})) << "bar track";
  // The bird in its sky is a concave chevron: its wings are filled, the notch under its body
  // shows the sky (design units of the 160 × 90 picture).
  const UiRect picture = ui.find(*screen.findChild("Picture"))->screen;
  const auto design = [&](glm::vec2 p) { return picture.min + p / glm::vec2(160, 90) * picture.size; };
  EXPECT_TRUE(looksLike(at(px, design({46, 27.8f})), {38, 13, 13}, "bird's wing"));
  EXPECT_TRUE(looksLike(at(px, design({52, 28.8f})), {242, 140, 77}, "sky under the bird"));
}
