#include "game/GameWorld.h"

#include <fmt/format.h>

#include "game/GameScripts.h"
#include "menu/MainMenu.h"
#include "menu/PlayerSelManager.h"
#include "platform/ads/LocalAdNetwork.h"
#include "menu/SaveNotice.h"
#include "platform/core/SceneDesc.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Settings.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"
#include "platform/navigation/NavMeshSettings.h"
#include "platform/save/KeyValueStore.h"
#include "platform/services/LocalClock.h"

namespace game {

namespace {

constexpr int kCareerMode = 0;
constexpr const char* kModeKey = "ModeToPlay";
constexpr const char* kCreatureKey = "SelectedPlayer";
// Steps of a background scene build per frame in a repeatable run: about the 6 ms budget's
// worth on a desktop, so a load there still spreads over a few frames.
constexpr std::size_t kRepeatableBuildSteps = 400;

// The game manager's component in a parsed scene, or nullptr.
const platform::ComponentDesc* findGameManager(const std::vector<std::unique_ptr<platform::ObjectDesc>>& objects) {
  for (const auto& object : objects) {
    for (const auto& component : object->components) {
      if (component.type != nullptr && component.type->name == "GameManager") return &component;
    }
    if (const auto* found = findGameManager(object->children)) return found;
  }
  return nullptr;
}

// The length of a list of references: its entries, or the children of the object a
// "Parent/*" list names.
int listLength(const platform::ComponentDesc& component, const char* field) {
  constexpr std::string_view kAll = "/*";
  for (const auto& [name, value] : component.fields) {
    if (name != field) continue;
    if (value.value.is_array()) return static_cast<int>(value.value.size());
    if (!value.value.is_string() || value.scope == nullptr) return 0;
    const std::string reference = value.value.get<std::string>();
    if (!reference.ends_with(kAll)) return 0;
    const platform::ObjectDesc* parent = value.scope->resolve(reference.substr(0, reference.size() - kAll.size()));
    return parent != nullptr ? static_cast<int>(parent->children.size()) : 0;
  }
  return 0;
}

}  // namespace

std::unique_ptr<platform::World> buildWorld(const WorldOptions& options) {
  platform::WorldConfig config;
  config.contentDir = options.contentDir;
  config.dataDir = options.dataDir;
  config.seed = options.seed;
  config.headless = options.engine.drawing == platform::Drawing::None;
  config.cacheDir = options.cacheDir;
  auto world = std::make_unique<platform::World>(config);
  // Every type content may name is registered before the first scene loads.
  platform::registerEngineComponents(world->registry());
  registerGameScripts(world->registry());
  try {
    world->setSettings(std::make_unique<platform::Settings>(platform::Settings::load(config.contentDir / "settings.json")));
    // Read now, so that a value out of range is refused at the start rather than mid-game.
    (void)platform::NavMeshSettings::fromSettings(world->settings());
  } catch (const platform::SceneError& e) {
    throw platform::EngineStartError(e.what(), kBadContentExit);
  }
  platform::addEngineServices(*world, options.engine);
  world->scenes().setWaitForLoadingThread(options.waitForLoadingThread);
  if (options.repeatable) {
    world->scenes().setBuildSteps(kRepeatableBuildSteps);
    if (auto* network = world->service<platform::ads::LocalAdNetwork>()) network->setStepped(true);
    if (auto* clock = world->service<platform::LocalClock>()) {
      clock->followFrames(options.clockStart.value_or(platform::LocalClock::ticksOf(platform::LocalClock::localNow())));
    }
  }
  // The save store's notice (progress that cannot be saved, a save kept aside), over every scene.
  SaveNotice::install(*world);
  return world;
}

ContentRanges contentRanges(platform::World& world) {
  const auto file = world.scenes().scenePath(kGameScene);
  platform::PrefabSource prefabs(world.config().contentDir);
  const auto scene = platform::parseScene(platform::readJsonFile(file), file.string(), world.registry(), prefabs);
  ContentRanges ranges;
  if (const auto* manager = findGameManager(scene->roots)) {
    ranges.levels = listLength(*manager, "Levels");
    ranges.creatures = listLength(*manager, "Player");
  }
  return ranges;
}

std::string checkStart(const StartChoice& choice, const ContentRanges& ranges) {
  if (choice.mode && *choice.mode != 0 && *choice.mode != 1) {
    return fmt::format("--mode {}: no such mode; the modes are career and free", *choice.mode);
  }
  if (choice.level && (*choice.level < 1 || *choice.level > ranges.levels)) {
    return fmt::format("--level {}: no such level; the career has levels 1 to {}", *choice.level, ranges.levels);
  }
  if (choice.creature && (*choice.creature < 0 || *choice.creature >= ranges.creatures)) {
    return fmt::format("--creature {}: no such creature; the creatures are 0 to {}", *choice.creature,
                       ranges.creatures - 1);
  }
  return {};
}

void applyStart(platform::World& world, const StartChoice& choice) {
  auto& saved = platform::KeyValueStore::of(world);
  // The mode and the creature are one choice: one commit.
  platform::KeyValueStore::Transaction together(saved);
  saved.setInt(kModeKey, choice.mode.value_or(kCareerMode));
  MainMenu::levelNumber = choice.level.value_or(1);
  int creature = 0;
  if (choice.creature) {
    creature = *choice.creature;
  } else if (const int last = saved.getInt(kCreatureKey, 0); last > 0 && last < contentRanges(world).creatures) {
    creature = last;  // a saved choice the content no longer holds falls back to the first
  }
  PlayerSelManager::selectedPlayer = creature;
  saved.setInt(kCreatureKey, PlayerSelManager::selectedPlayer);
  together.commit();
}

}  // namespace game
