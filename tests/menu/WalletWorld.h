#pragma once
// A world with a save store in a folder of its own and the menu scripts registered, and a scene
// file holding one wallet, for the wallet's tests.

#include <filesystem>
#include <memory>
#include <string>

#include "menu/MenuScripts.h"
#include "platform/core/SceneManager.h"
#include "platform/core/World.h"
#include "platform/save/KeyValueStore.h"
#include "support/TempContent.h"

namespace test {

// One run of the game on the save in dataDir.
struct WalletWorld {
  explicit WalletWorld(const std::filesystem::path& dataDir)
      : world(std::make_unique<platform::World>(platform::WorldConfig{{}, dataDir})),
        store(world->addService<platform::KeyValueStore>(dataDir)) {
    registerMenuScripts(world->registry());
  }
  // Loads a scene holding one wallet with the given starting grant.
  void loadWalletScene(const TempContent& content, int grant) const {
    const auto file = content.write("scenes/wallet" + std::to_string(grant) + ".scene.json",
                                    R"({"name": "menu", "objects": [{"name": "Wallet", "components": [)"
                                    R"({"type": "CurrencyManager", "_CoinDefaultValue": )" +
                                        std::to_string(grant) + "}]}]}");
    world->scenes().loadSceneFile(file);
  }

  std::unique_ptr<platform::World> world;
  platform::KeyValueStore& store;
};

}  // namespace test
