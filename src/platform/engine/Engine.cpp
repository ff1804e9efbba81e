#include "platform/engine/Engine.h"

#include <SDL.h>

#include "platform/ads/AdBehaviour.h"
#include "platform/ads/LocalAdNetwork.h"
#include "platform/analytics/LocalAnalytics.h"
#include "platform/animation/AnimationComponents.h"
#include "platform/audio/AudioComponents.h"
#include "platform/audio/AudioService.h"
#include "platform/audio/ClipLibrary.h"
#include "platform/core/Settings.h"
#include "platform/core/World.h"
#include "platform/input/InputService.h"
#include "platform/navigation/NavigationComponents.h"
#include "platform/navigation/NavigationService.h"
#include "platform/physics/PhysicsComponents.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics2d/Physics2D.h"
#include "platform/physics2d/Physics2DComponents.h"
#include "platform/render/CameraBrain.h"
#include "platform/render/Display.h"
#include "platform/render/RenderComponents.h"
#include "platform/render/Renderer.h"
#include "platform/save/KeyValueStore.h"
#include "platform/services/LocalClock.h"
#include "platform/services/ScriptThreadQueue.h"
#include "platform/services/StoreLinks.h"
#include "platform/terrain/Terrain.h"
#include "platform/ui/AdOverlay.h"
#include "platform/ui/UiComponents.h"
#include "platform/ui/UiRenderer.h"
#include "platform/ui/UiService.h"

namespace platform {

namespace {

constexpr int kNoDisplayExit = 3;    // no window or GL context could be opened
constexpr int kMissingFontExit = 1;  // the UI's font is not installed

Display* addDisplay(World& world, const EngineOptions& options) {
  if (options.drawing == Drawing::None) return nullptr;
  DisplayOptions display;
  display.offscreen = options.drawing == Drawing::Offscreen;
  display.fullscreen = options.fullscreen;
  display.vsync = options.vsync;
  try {
    return &world.addService<Display>(display);
  } catch (const DisplayError& e) {
    throw EngineStartError(e.what(), kNoDisplayExit);
  }
}

// The window's events feed input and the UI; the UI is drawn over each frame at the window's
// current size.
void attachUi(World& world, Display& display, InputService& input, UiService& ui) {
  input.openControllers();
  ui.setWindowSize(glm::vec2(display.drawableSize()));
  UiRenderer::Options options;
  options.window = display.window();
  options.glContext = display.glContext();
  options.gles = display.isGles();
  options.contentDir = world.config().contentDir;
  options.font = world.settings().getString("ui.font", "");
  try {
    ui.attachRenderer(std::make_unique<UiRenderer>(options));
  } catch (const FontMissingError& e) {
    throw EngineStartError(e.what(), kMissingFontExit);
  }
  // The advert network's house adverts and banners, drawn over the UI.
  auto adverts = std::make_shared<AdOverlay>(AdOverlay::houseAdvertsFrom(world.settings()));
  ui.setAdOverlay(adverts);
  if (auto* network = world.service<ads::LocalAdNetwork>()) network->setPresenter(adverts);
  UiRenderer* uiRenderer = ui.renderer();
  display.addEventListener([&input, uiRenderer](const SDL_Event& e) {
    input.handleEvent(e);
    uiRenderer->handleEvent(e);
  });
  Display* shown = &display;
  display.addOverlay([&world, &ui, &input, shown] {
    const glm::vec2 pixels(shown->drawableSize());
    int w = 0, h = 0;
    SDL_GetWindowSize(shown->window(), &w, &h);
    if (w > 0 && h > 0) input.setMouseScale(pixels / glm::vec2(w, h));
    ui.setWindowSize(pixels);
    ui.drawOverlay(world);
  });
}

}  // namespace

void registerEngineComponents(TypeRegistry& registry) {
  registerUiComponents(registry);
  registerAudioComponents(registry);
  registerTerrainComponents(registry);
  registerRenderComponents(registry);
  registerPhysicsComponents(registry);
  registerNavigationComponents(registry);
  registerAnimationComponents(registry);
  registerPhysics2DComponents(registry);
}

void addEngineServices(World& world, const EngineOptions& options) {
  const WorldConfig& config = world.config();
  // The hand-over first: work from other threads runs at the very start of each frame.
  auto& handOver = world.addService<ScriptThreadQueue>();
  // The saved progress, open before any script runs. It never fails the start: a damaged save
  // file or an unusable data folder is logged and the game goes on (see KeyValueStore.h).
  world.addService<KeyValueStore>(config.dataDir);
  world.addService<LocalClock>();
  world.addService<StoreLinks>(world.settings());
  world.addService<analytics::LocalAnalytics>(config.dataDir, world.settings());
  // The advert network's own random source follows the game's seed, so a seeded run repeats.
  ads::AdBehaviour adverts = ads::AdBehaviour::fromSettings(world.settings());
  if (options.noAds) adverts.serveNothing = true;
  world.addService<ads::LocalAdNetwork>(handOver.inbox(), std::move(adverts), config.seed);
  // Navigation comes before physics, so the kinematic bodies it moves in a physics step are
  // where it put them when that same step is simulated.
  world.addService<NavigationService>();
  world.addService<PhysicsWorld>();
  world.addService<Physics2D>();
  // The window first (its events open every frame), then input: the UI routes the pointers the
  // input service gathered this frame. Cameras, then drawing.
  Display* display = addDisplay(world, options);
  auto& input = world.addService<InputService>();
  auto& ui = world.addService<UiService>();
  if (display != nullptr) attachUi(world, *display, input, ui);
  world.addService<CameraBrain>();
  if (display != nullptr) {
    try {
      world.addService<Renderer>(*display);
    } catch (const std::runtime_error& e) {
      throw EngineStartError(std::string("the renderer could not start: ") + e.what(), kNoDisplayExit);
    }
  }
  // Sound: the device when playing in a window; otherwise (headless, offscreen, no device) a
  // silent mix in step with the frames, so every sound plays exactly as it would be heard.
  if (!options.renderedAudioDir.empty()) {
    ClipLibrary::setRenderedDir(config.contentDir / "audio" / "recipes", options.renderedAudioDir);
  }
  world.addService<AudioService>(options.drawing == Drawing::Window, config.contentDir / "audio" / "mixer.json");
}

bool displayPacesFrames(World& world) {
  auto* display = world.service<Display>();
  return display != nullptr && display->vsync();
}

void captureNextFrame(World& world) {
  if (auto* display = world.service<Display>()) display->captureNextFrame();
}

bool saveLastFrame(World& world, const std::filesystem::path& file) {
  auto* display = world.service<Display>();
  return display != nullptr && display->saveLastFrame(file);
}

}  // namespace platform
