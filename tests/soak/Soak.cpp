// The soak run: the whole game headless (the world game::buildWorld makes: every service,
// sound through a silent mix) for hours of game time, with random input (sticks, keys, taps anywhere on the
// screen), over every scene and mode in turn: the splash, the menu, free mode and each career
// level, with each creature. Every minute of game time it checks that no object's transform is
// non-finite and that the resident memory has not grown more than 5% over what it was after
// the first round through the scenes. Exit 0 when the run ends clean, 1 at the first fault.
//
//   soak_run [--hours H] [--minutes-per-scene M] [--seed N] [--data-dir DIR]
//
// tools/soak.sh runs its sanitized build.

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <SDL_keycode.h>

#include "game/GameWorld.h"
#include "menu/MainMenu.h"
#include "menu/PlayerSelManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/engine/Engine.h"
#include "platform/input/InputService.h"
#include "platform/input/ScriptedInput.h"
#include "platform/save/KeyValueStore.h"

namespace fs = std::filesystem;

namespace {

constexpr double kFrame = 1.0 / 60;
constexpr double kMaxGrowth = 0.05;  // of the resident memory, over the run
constexpr int kCareerLevels = 20;
constexpr int kCreatures = 4;

// One stretch of the soak: a scene, or the game scene in a mode with a level and a creature.
struct Stretch {
  int scene;
  int mode;      // 0 career, 1 free (game scene only)
  int level;
  int creature;
};

std::vector<Stretch> everyStretch() {
  std::vector<Stretch> all = {{0, 0, 1, 0}, {1, 0, 1, 0}};
  for (int c = 0; c < kCreatures; ++c) all.push_back({2, 1, 1, c});
  for (int l = 1; l <= kCareerLevels; ++l) all.push_back({2, 0, l, (l - 1) % kCreatures});
  return all;
}

long residentKiB() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * (::sysconf(_SC_PAGESIZE) / 1024);
}

bool finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// The first object whose transform is not finite, or empty.
std::string nonFinite(platform::GameObject& o) {
  const platform::Transform& t = o.transform();
  const glm::quat q = t.rotation();
  if (!finite(t.position()) || !finite(t.localScale) || !std::isfinite(q.w) || !std::isfinite(q.x) ||
      !std::isfinite(q.y) || !std::isfinite(q.z)) {
    return o.name();
  }
  for (size_t i = 0; i < o.childCount(); ++i) {
    if (std::string bad = nonFinite(*o.child(i)); !bad.empty()) return o.name() + "/" + bad;
  }
  return {};
}

std::string nonFinite(platform::World& world) {
  for (platform::Scene* scene : {&world.activeScene(), &world.keptScene()}) {
    for (size_t i = 0; i < scene->rootCount(); ++i) {
      if (std::string bad = nonFinite(*scene->root(i)); !bad.empty()) return bad;
    }
  }
  return {};
}

// Random input of a player who mashes: sticks, the game's keys, taps anywhere.
void mash(platform::InputService& input, std::mt19937& rng) {
  static const SDL_Keycode keys[] = {SDLK_SPACE, SDLK_e, SDLK_j, SDLK_f, SDLK_r, SDLK_t, SDLK_RETURN, SDLK_ESCAPE, SDLK_c};
  std::uniform_real_distribution<float> unit(0, 1);
  if (unit(rng) < 0.02f) input.scripted().holdAxis("Vertical", unit(rng) * 2 - 1);
  if (unit(rng) < 0.02f) input.scripted().holdAxis("Horizontal", unit(rng) * 2 - 1);
  if (unit(rng) < 0.01f) {
    const SDL_Keycode key = keys[static_cast<size_t>(unit(rng) * (std::size(keys) - 1))];
    input.scripted().keyDown(key);
    input.scripted().keyUp(key);
  }
  if (unit(rng) < 0.01f) input.scripted().tap({unit(rng) * 1920, unit(rng) * 1080});
}

int fail(const std::string& what) {
  std::fprintf(stderr, "soak: %s\n", what.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  double hours = 1;
  double minutesPerStretch = 2;
  std::uint32_t seed = 1;
  fs::path dataDir = fs::temp_directory_path() / ("emberwing-soak-" + std::to_string(::getpid()));
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string key = argv[i];
    if (key == "--hours") hours = std::atof(argv[i + 1]);
    else if (key == "--minutes-per-scene") minutesPerStretch = std::atof(argv[i + 1]);
    else if (key == "--seed") seed = static_cast<std::uint32_t>(std::atol(argv[i + 1]));
    else if (key == "--data-dir") dataDir = argv[i + 1];
    else return fail("unknown option " + key);
  }

  // The world the game itself builds, headless: every service, the silent sound mix.
  game::WorldOptions options;
  options.contentDir = EMBERWING_CONTENT_DIR;
  options.dataDir = dataDir;
  options.seed = seed;
  std::unique_ptr<platform::World> built;
  try {
    built = game::buildWorld(options);
  } catch (const platform::EngineStartError& e) {
    return fail(e.what());
  }
  platform::World& world = *built;
  auto& store = platform::KeyValueStore::of(world);
  auto& input = *world.service<platform::InputService>();

  std::mt19937 rng(seed);
  const std::vector<Stretch> stretches = everyStretch();
  const long framesPerMinute = static_cast<long>(60 / kFrame);
  const long framesPerStretch = static_cast<long>(minutesPerStretch * 60 / kFrame);
  const long totalFrames = static_cast<long>(hours * 3600 / kFrame);
  long baseline = 0;
  size_t next = 0;
  for (long frame = 0; frame < totalFrames; ++frame) {
    if (frame % framesPerStretch == 0) {
      if (next == stretches.size()) {
        next = 0;
        if (baseline == 0) {
          baseline = residentKiB();
          std::fprintf(stderr, "soak: every scene played once; resident memory %ld KiB\n", baseline);
        }
      }
      const Stretch& s = stretches[next++];
      store.setInt("ModeToPlay", s.mode);
      MainMenu::levelNumber = s.level;
      PlayerSelManager::selectedPlayer = s.creature;
      input.scripted().releaseAxes();
      if (!world.scenes().loadScene(s.scene)) return fail("scene " + std::to_string(s.scene) + " did not load");
    }
    mash(input, rng);
    world.runFrame(kFrame);
    if (world.quitRequested()) return fail("the game quit with exit code " + std::to_string(world.exitCode()));
    if ((frame + 1) % framesPerMinute == 0) {
      if (std::string bad = nonFinite(world); !bad.empty()) {
        return fail("minute " + std::to_string((frame + 1) / framesPerMinute) + ": a non-finite transform on " + bad);
      }
      const long now = residentKiB();
      if (baseline > 0 && static_cast<double>(now) > static_cast<double>(baseline) * (1 + kMaxGrowth)) {
        return fail("minute " + std::to_string((frame + 1) / framesPerMinute) + ": resident memory grew from " +
                    std::to_string(baseline) + " to " + std::to_string(now) + " KiB");
      }
      std::fprintf(stderr, "soak: minute %ld, resident %ld KiB\n", (frame + 1) / framesPerMinute, now);
    }
  }
  std::fprintf(stderr, "soak: %.2f hours of game time, no fault\n", hours);
  std::error_code ec;
  fs::remove_all(dataDir, ec);
  return 0;
}
