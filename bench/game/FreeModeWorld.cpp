/*
 * Builds a headless-capable free-mode game for benchmarks and drives its creature as a hunting
 * player would. The constructor loads the scene and may rescale the herds before the first frame
 * runs. settle() then plays the opening frames and picks up the creature, which Hunter
 * dereferences at once, so a Hunter can only be made after it. From there the caller alternates
 * Hunter::step(), which sets the input axes and may claw, with World::runFrame(), which plays them
 * out.
 */
#include "FreeModeWorld.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include <unistd.h>

#include <glm/gtc/quaternion.hpp>

#include "animals/AnimalSpawner.h"
#include "animals/EnemyAI.h"
#include "animals/Tamsu_Health.h"
#include "creature/BlendTreeController.h"
#include "game/GameWorld.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/input/InputService.h"
#include "platform/input/ScriptedInput.h"

namespace fs = std::filesystem;

namespace bench {

ScratchDir::ScratchDir(const char* tag)
    : path(fs::temp_directory_path() / (std::string("emberwing-") + tag + "-" + std::to_string(::getpid()))) {
  // The process id keeps parallel runs apart, but a folder left under the same id is cleared
  // first. Failing to clear it is ignored; failing to create it throws.
  std::error_code ec;
  fs::remove_all(path, ec);
  fs::create_directories(path);
}

ScratchDir::~ScratchDir() {
  std::error_code ec;
  fs::remove_all(path, ec);
}

namespace {

// Null when no root named "FreeMode" has a "Wildlife" child, or when that child carries no
// spawner.
AnimalSpawner* freeModeSpawner(platform::World& world) {
  platform::Scene& scene = world.activeScene();
  for (size_t i = 0; i < scene.rootCount(); ++i) {
    if (scene.root(i)->name() != "FreeMode") continue;
    if (platform::GameObject* wildlife = scene.root(i)->findChild("Wildlife")) return wildlife->getComponent<AnimalSpawner>();
  }
  return nullptr;
}

// The herds' counts scaled to `total` animals, each herd keeping its share.
void scaleHerds(AnimalSpawner& spawner, int total) {
  int content = 0;
  for (const AnimalHerd& h : spawner.herds) content += h.count;
  // Without animals there are no shares to scale, and the division below would be by zero.
  if (content == 0) return;
  int given = 0;
  for (size_t i = 0; i < spawner.herds.size(); ++i) {
    AnimalHerd& h = spawner.herds[i];
    // The last herd takes what rounding left over: counts 3, 3, 4 scaled to 5 give 2, 2 and then 5
    // - 4 = 1.
    const int share = i + 1 == spawner.herds.size() ? total - given
                                                      : static_cast<int>(std::lround(static_cast<double>(h.count) * total / content));
    // Earlier herds may round up past the total, which would leave the last one a negative share.
    h.count = std::max(0, share);
    given += h.count;
  }
}

}  // namespace

FreeModeWorld::FreeModeWorld(const FreeModeOptions& options) {
  game::WorldOptions w;
  w.contentDir = options.contentDir.empty() ? std::filesystem::path(EMBERWING_CONTENT_DIR) : options.contentDir;
  if (options.dataDir.empty()) {
    scratch = std::make_unique<ScratchDir>("bench");
    w.dataDir = scratch->path;
  } else {
    w.dataDir = options.dataDir;
  }
  w.engine.drawing = options.drawing;
  w.engine.vsync = false;
  world = game::buildWorld(w);
  game::applyStart(*world, {.mode = 1, .level = std::nullopt, .creature = 0});
  if (!world->scenes().loadScene(game::kGameScene)) throw std::runtime_error("the game scene did not load");
  spawner = freeModeSpawner(*world);
  if (spawner == nullptr) throw std::runtime_error("free mode has no spawner");
  // The spawner puts its animals in on its first frame, so the counts can still change here.
  if (options.animals) scaleHerds(*spawner, *options.animals);
}

// The world goes first, while its scratch data folder still exists.
FreeModeWorld::~FreeModeWorld() { world.reset(); }

void FreeModeWorld::settle(double seconds, double step) {
  // A partial frame is dropped: 1 second in steps of 0.3 runs 3 frames.
  for (int i = 0; i < static_cast<int>(seconds / step); ++i) world->runFrame(step);
  creature = BlendTreeController::Instance.get();
  if (creature == nullptr) throw std::runtime_error("free mode has no creature");
}

int FreeModeWorld::animals() const {
  return static_cast<int>(spawner->gameObject().getComponentsInChildren<EnemyAI>(false).size());
}

Hunter::Hunter(FreeModeWorld& game) : game_(game), input_(&game.world->service<platform::InputService>()->scripted()) {
  if (auto* health = game.creature->gameObject().getComponent<Tamsu_Health>()) health->MaxHitPoints = health->HitPoints = 1e9f;
}

// Herd centres are 2D, so their y is the world's z. A centre of (10, 20) with radius 8 puts the
// creature at x 14, z 20, one unit above its present height.
void Hunter::goToHerd(size_t index) {
  const auto& herds = game_.spawner->herds;
  if (herds.empty()) return;
  herd_ = index % herds.size();
  platform::Transform& tr = game_.creature->transform();
  glm::vec3 p = tr.position();
  p.x = herds[herd_].center.x + herds[herd_].radius * 0.5f;
  p.z = herds[herd_].center.y;
  tr.setPosition(p + glm::vec3(0, 1, 0));
  // Forward is −z at no turn; a turn of θ about up faces (−sin θ, −cos θ): here −x, the centre.
  const glm::vec2 toCentre(herds[herd_].center.x - p.x, herds[herd_].center.y - p.z);
  tr.setRotation(glm::angleAxis(std::atan2(-toCentre.x, -toCentre.y), glm::vec3(0, 1, 0)));
}

void Hunter::step(double dt) {
  t_ += dt;
  if (t_ >= nextLook_) {  // the animals now living, once a second
    nextLook_ = t_ + 1;
    animals_.clear();
    for (EnemyAI* ai : game_.spawner->gameObject().getComponentsInChildren<EnemyAI>(false)) animals_.emplace_back(ai);
  }
  // Jumping before the position is read below lets this frame's prey and steering match the new
  // place.
  if (t_ >= nextHerd_) {
    nextHerd_ = t_ + 10;
    goToHerd(herd_ + 1);
  }
  const glm::vec3 here = game_.creature->transform().position();
  EnemyAI* prey = nullptr;
  float best = 1e9f;
  for (const auto& ref : animals_) {
    // The list can be up to a second old, so an animal may have gone since.
    if (!ref || !ref->enabled()) continue;
    const float d = glm::distance(here, ref->transform().position());
    if (d < best) {
      best = d;
      prey = ref.get();
    }
  }
  if (prey == nullptr) {
    input_->holdAxis("Vertical", 1);
    return;
  }
  const glm::vec3 to = prey->transform().position() - here;
  const glm::vec3 f = game_.creature->transform().forward();
  // Both headings are 0 toward −z and grow toward +x. The remainder picks the shorter turn: 170°
  // minus −170° is 340°, which becomes −20°.
  const float error = std::remainder(glm::degrees(std::atan2(to.x, -to.z) - std::atan2(f.x, -f.z)), 360.0f);
  // Full turn from 20° of error, proportional below: 5° gives 0.25.
  input_->holdAxis("Horizontal", std::clamp(error / 20.0f, -1.0f, 1.0f));
  input_->holdAxis("Vertical", best > 2.5f ? 1.0f : 0.0f);
  // Clawing reaches further than the 2.5 stopping distance, so it can begin during the run-in, at
  // most once a second.
  if (best < 4.0f && t_ - lastClaw_ > 1.0) {
    game_.creature->Attack();
    lastClaw_ = t_;
  }
}

}  // namespace bench
