// How the UI's cost grows with its widgets: a panel of N of the game's widget kinds in turn (a
// button with its icon and key, a label, a slider, a cooldown sweep, a text field, a stamina
// bar), each in a cell of the same size on a 40 × 25 grid of the canvas, at 10, 100 and 1000
// widgets and none (the empty panel: the frame's fixed cost), with one finger held on the panel
// as on a HUD.
//
//   BM_WidgetsLayout/N     one headless frame: the UI service laying out every canvas and
//                          routing the finger, keys and controller buttons
//   BM_WidgetsDraw/N       the same frame, then the UI drawn through Dear ImGui into an
//                          offscreen 1280×720 GL context (llvmpipe, 2 threads), to glFinish
//   BM_PadWidgetsLayout/N  the headless frame of a canvas with padNavigation, all of its widgets
//                          buttons (a menu's): the controller's D-pad can move a focus between
//                          them
//
// Items: the widgets. The repetitions of all sizes run interleaved (ScalingReport.h); the
// tables at the end give each size's median and its cost per widget.
//
//   ./build/bench/platform/scaling/widget_scaling_bench [--smoke] [Google Benchmark flags]

#include <benchmark/benchmark.h>

#include <SDL.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "ScalingReport.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/input/InputService.h"
#include "platform/input/ScriptedInput.h"
#include "platform/render/Gl.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiComponents.h"
#include "platform/ui/UiRenderer.h"
#include "platform/ui/UiService.h"
#include "platform/ui/Widgets.h"

using namespace platform;

namespace {

constexpr double kFrame = 1.0 / 60;
constexpr int kColumns = 40;  // the grid: 40 × 25 cells of the 1920 × 1080 canvas
constexpr int kRows = 25;
constexpr glm::vec2 kCell{1920.0f / kColumns, 1080.0f / kRows};
int gFrames = 200;  // timed frames a repetition

const char* const kIcons[] = {"icon_claw", "icon_fire", "icon_jump", "icon_takeoff", "icon_eat", "icon_drink", "icon_land", "icon_pause"};

// Widget `i` in its cell: the kinds in turn, or only buttons (a menu's).
void addWidget(World& world, GameObject& panel, int i, bool buttonsOnly) {
  GameObject& o = world.createObject("Widget" + std::to_string(i), &panel);
  auto& rt = o.addComponent<RectTransform>();
  rt.anchorMin = rt.anchorMax = {0, 0};
  rt.pivot = {0, 0};
  rt.anchoredPosition = {static_cast<float>(i % kColumns) * kCell.x, static_cast<float>(i / kColumns % kRows) * kCell.y};
  rt.sizeDelta = kCell * 0.9f;
  switch (buttonsOnly ? 0 : i % 6) {
    case 0: {
      o.addComponent<Image>().sprite = kIcons[i / 6 % 8];
      o.addComponent<Button>().shortcut = static_cast<Key>(static_cast<int>(Key::Num1) + i / 6 % 8);
      break;
    }
    case 1: {
      auto& text = o.addComponent<Text>();
      text.text = "Kills: " + std::to_string(i);
      text.fontSize = 14;
      text.outline = true;
      break;
    }
    case 2: o.addComponent<Slider>().value = 0.6f; break;
    case 3: {
      auto& sweep = o.addComponent<Image>();
      sweep.filled = true;
      sweep.fillAmount = 0.4f;
      sweep.cornerRadius = kCell.y;
      sweep.color = {0, 0, 0, 0.5f};
      break;
    }
    case 4: {
      auto& field = o.addComponent<InputField>();
      field.placeholder = "Name";
      field.fontSize = 14;
      break;
    }
    default: {
      auto& bar = o.addComponent<Image>();
      bar.filled = true;
      bar.fillMethod = FillMethod::Horizontal;
      bar.fillAmount = 0.7f;
      bar.color = {0.95f, 0.6f, 0.15f, 1};
      break;
    }
  }
}

struct Panel {
  Panel(int widgets, bool padNavigation) {
    WorldConfig config;
    config.contentDir = EMBERWING_CONTENT_DIR;
    world = std::make_unique<World>(config);
    registerUiComponents(world->registry());
    input = &world->addService<InputService>();
    ui = &world->addService<UiService>();
    ui->setWindowSize({1280, 720});
    GameObject& canvas = world->createObject("Canvas");
    canvas.addComponent<Canvas>().padNavigation = padNavigation;
    GameObject& panel = world->createObject("Panel", &canvas);
    auto& all = panel.addComponent<RectTransform>();
    all.anchorMin = {0, 0};
    all.anchorMax = {1, 1};
    all.sizeDelta = {0, 0};
    for (int i = 0; i < widgets; ++i) addWidget(*world, panel, i, padNavigation);
    input->scripted().fingerDown(1, {640, 360});
  }
  // One frame, the finger moving a little so that routing has work.
  void frame() {
    x_ = x_ > 60 ? 0 : x_ + 1;
    input->scripted().fingerMove(1, {640 + x_, 360});
    world->runFrame(kFrame);
  }
  std::unique_ptr<World> world;
  InputService* input = nullptr;
  UiService* ui = nullptr;

 private:
  float x_ = 0;
};

void BM_WidgetsLayout(benchmark::State& state, bool padNavigation) {
  Panel panel(static_cast<int>(state.range(0)), padNavigation);
  for (auto _ : state) panel.frame();
  state.counters["items"] = static_cast<double>(state.range(0));
}

// An offscreen window and GL 3.3 context for the UI to draw into; null members when there is none.
struct OffscreenGl {
  OffscreenGl() {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    window = SDL_CreateWindow("widgets", 0, 0, 1280, 720, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (window != nullptr) context = SDL_GL_CreateContext(window);
  }
  ~OffscreenGl() {
    if (context != nullptr) SDL_GL_DeleteContext(context);
    if (window != nullptr) SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  OffscreenGl(const OffscreenGl&) = delete;
  OffscreenGl& operator=(const OffscreenGl&) = delete;
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
};

void BM_WidgetsDraw(benchmark::State& state) {
  OffscreenGl gl;
  if (gl.context == nullptr) {
    state.SkipWithError("no offscreen GL context");
    return;
  }
  {
    Panel panel(static_cast<int>(state.range(0)), false);
    UiRenderer::Options options;
    options.window = gl.window;
    options.glContext = gl.context;
    options.contentDir = EMBERWING_CONTENT_DIR;
    panel.ui->attachRenderer(std::make_unique<UiRenderer>(options));
    for (int i = 0; i < 5; ++i) panel.ui->drawOverlay(*panel.world);  // pictures loaded, buffers grown
    for (auto _ : state) {
      panel.frame();
      glClear(GL_COLOR_BUFFER_BIT);
      panel.ui->drawOverlay(*panel.world);
      glFinish();
    }
  }
  state.counters["items"] = static_cast<double>(state.range(0));
}

}  // namespace

int main(int argc, char** argv) {
  // Before any GL context exists: llvmpipe reads its thread count when it starts.
  setenv("LP_NUM_THREADS", "2", 0);
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  const bool smoke = bench::takeSmokeFlag(argc, argv);
  if (smoke) gFrames = 2;
  const std::vector<int> counts = smoke ? std::vector<int>{0, 10} : std::vector<int>{0, 10, 100, 1000};
  auto* layout = benchmark::RegisterBenchmark("BM_WidgetsLayout", [](benchmark::State& s) { BM_WidgetsLayout(s, false); });
  auto* draw = benchmark::RegisterBenchmark("BM_WidgetsDraw", BM_WidgetsDraw);
  auto* pad = benchmark::RegisterBenchmark("BM_PadWidgetsLayout", [](benchmark::State& s) { BM_WidgetsLayout(s, true); });
  for (auto* b : {layout, draw, pad}) {
    for (int n : counts) b->Arg(n);
    b->Unit(benchmark::kMicrosecond)->Iterations(gFrames)->UseRealTime();
  }
  return bench::runScaling(argc, argv,
                           {{"BM_WidgetsLayout", "a headless frame: layout and routing", "widget"},
                            {"BM_WidgetsDraw", "the frame, then drawn through Dear ImGui to glFinish", "widget"},
                            {"BM_PadWidgetsLayout", "a headless frame of a canvas of buttons the D-pad navigates", "button"}},
                           smoke);
}
