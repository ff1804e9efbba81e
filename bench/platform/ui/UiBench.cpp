// Per-frame cost of a HUD-sized canvas (about the game scene's: joystick, swipe area, eight
// action buttons with icons and key badges, labels, bars, a cooldown sweep):
//   BM_LayoutAndRoute  laying out and routing one finger held on the joystick
//   BM_Draw            the same, drawn through Dear ImGui into an offscreen 1280×720 context

#include <benchmark/benchmark.h>

#include <SDL.h>
#include <SDL_opengl.h>

#include <memory>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/input/InputService.h"
#include "platform/input/ScriptedInput.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/SwipeArea.h"
#include "platform/ui/UiComponents.h"
#include "platform/ui/UiRenderer.h"
#include "platform/ui/UiService.h"
#include "platform/ui/Widgets.h"

using namespace platform;

namespace {

// Equal anchors pin the rect to one point of its parent, with `size` as its full size. The
// returned reference lets a caller change the anchors afterwards or reach the object.
RectTransform& place(GameObject& o, glm::vec2 anchor, glm::vec2 position, glm::vec2 size) {
  auto& rt = o.addComponent<RectTransform>();
  rt.anchorMin = rt.anchorMax = anchor;
  rt.anchoredPosition = position;
  rt.sizeDelta = size;
  return rt;
}

void buildHud(World& world) {
  GameObject& canvas = world.createObject("HUD");
  canvas.addComponent<Canvas>();
  GameObject& swipe = world.createObject("Swipe", &canvas);
  auto& all = place(swipe, {0, 0}, {0, 0}, {0, 0});
  // Moving only the far anchor to the opposite corner stretches the rect over the whole canvas, as
  // its size delta is zero.
  all.anchorMax = {1, 1};
  swipe.addComponent<SwipeArea>();
  place(world.createObject("Joystick", &canvas), {0, 1}, {260, -260}, {320, 320}).gameObject().addComponent<Joystick>();
  const char* icons[] = {"icon_claw", "icon_fire", "icon_jump", "icon_takeoff", "icon_eat", "icon_drink", "icon_land", "icon_pause"};
  for (int i = 0; i < 8; ++i) {
    GameObject& b = world.createObject(icons[i], &canvas);
    // Two rows of four, counted inward from the (1, 1) corner at a pitch of 200, which leaves 30
    // between buttons. Button 5 is column 1, row 1: (-360, -360).
    place(b, {1, 1}, {-160.0f - static_cast<float>(i % 4) * 200, -160.0f - static_cast<float>(i / 4) * 200}, {170, 170});
    b.addComponent<Image>().sprite = icons[i];
    // Counts up from Num1, so the enum must keep the eight number keys consecutive.
    b.addComponent<Button>().shortcut = static_cast<Key>(static_cast<int>(Key::Num1) + i);
  }
  for (int i = 0; i < 6; ++i) {
    GameObject& t = world.createObject("Label" + std::to_string(i), &canvas);
    // A pitch of 70 under a height of 60 keeps the labels 10 apart, the last one at 60 + 5 * 70 =
    // 410.
    place(t, {0, 0}, {300, 60.0f + static_cast<float>(i) * 70}, {560, 60});
    auto& text = t.addComponent<Text>();
    text.text = "Kills: 3  Coins: 250";
    text.outline = true;
  }
  GameObject& bar = world.createObject("Stamina", &canvas);
  place(bar, {0.5f, 0}, {0, 60}, {600, 30});
  auto& image = bar.addComponent<Image>();
  image.filled = true;
  image.fillMethod = FillMethod::Horizontal;
  image.fillAmount = 0.7f;
  GameObject& dial = world.createObject("Cooldown", &canvas);
  // The same place and size as button 7 (column 3, row 1), so the sweep covers that button's icon.
  place(dial, {1, 1}, {-760, -360}, {170, 170});
  auto& sweep = dial.addComponent<Image>();
  sweep.filled = true;
  sweep.fillAmount = 0.4f;
  // Half of the 170 side, which rounds the square into a circle.
  sweep.cornerRadius = 85;
  sweep.color = {0, 0, 0, 0.5f};
}

// A world holding the HUD, with the finger already down when construction ends. `input` and `ui`
// point at services added to `world` and are of use only while it lives.
struct Hud {
  Hud() {
    WorldConfig config;
    config.contentDir = EMBERWING_CONTENT_DIR;
    world = std::make_unique<World>(config);
    registerUiComponents(world->registry());
    input = &world->addService<InputService>();
    ui = &world->addService<UiService>();
    ui->setWindowSize({1280, 720});
    buildHud(*world);
    // The joystick's spot in window pixels: a 1920 × 1080 canvas shown at 1280 × 720 scales by
    // 2/3, so 260 becomes 173 and 1080 - 260 = 820 becomes 547.
    input->scripted().fingerDown(1, {173, 547});
  }
  std::unique_ptr<World> world;
  InputService* input = nullptr;
  UiService* ui = nullptr;
};

void BM_LayoutAndRoute(benchmark::State& state) {
  Hud hud;
  float x = 0;
  for (auto _ : state) {
    // The offset climbs by one to 61 and then drops to 0, so the finger is somewhere new in each
    // frame.
    x = x > 60 ? 0 : x + 1;
    hud.input->scripted().fingerMove(1, {173 + x, 547});
    hud.world->runFrame(1.0 / 60);
    benchmark::DoNotOptimize(hud.input->getAxis("Horizontal"));
  }
}
BENCHMARK(BM_LayoutAndRoute);

// Here the finger stays where Hud put it; the loop times a frame plus its drawing.
void BM_Draw(benchmark::State& state) {
  // The hint has to come before the video subsystem starts, because that is when SDL picks its
  // driver.
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    state.SkipWithError("no offscreen video");
    return;
  }
  // SDL applies these attributes to contexts created later, so they precede the window and the
  // context.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_Window* window = SDL_CreateWindow("bench", 0, 0, 1280, 720, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  SDL_GLContext context = window != nullptr ? SDL_GL_CreateContext(window) : nullptr;
  // A failed window leaves the context null too, so one test covers both.
  if (context == nullptr) {
    state.SkipWithError("no GL context");
    return;
  }
  {
    // The inner block destroys the HUD, and the renderer handed to its UI service, while the GL
    // context still exists.
    Hud hud;
    UiRenderer::Options options;
    options.window = window;
    options.glContext = context;
    options.contentDir = EMBERWING_CONTENT_DIR;
    hud.ui->attachRenderer(std::make_unique<UiRenderer>(options));
    for (auto _ : state) {
      hud.world->runFrame(1.0 / 60);
      glClear(GL_COLOR_BUFFER_BIT);
      hud.ui->drawOverlay(*hud.world);
      glFinish();  // count the GPU's (llvmpipe's) work, not just the submission
    }
  }
  SDL_GL_DeleteContext(context);
  SDL_DestroyWindow(window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
BENCHMARK(BM_Draw)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
