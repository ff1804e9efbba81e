#pragma once
// The real menu scene, headless: the game's world started in scene 1, with short ways to its
// scripts, panels and saved keys, and a restart of the menu on the same save.

#include <string>

#include "menu/AvatarsSel.h"
#include "menu/MainMenu.h"
#include "menu/PlayerSelManager.h"
#include "menu/PlayerStatus.h"
#include "platform/core/GameObject.h"
#include "platform/input/ScriptedInput.h"
#include "platform/save/KeyValueStore.h"
#include "platform/ui/UiService.h"
#include "platform/ui/Widgets.h"
#include "scenarios/GameSceneWorld.h"

namespace test {

struct MenuWorld {
  // A fresh install's first run opens the name dialog over the menu; it is closed (as its
  // cancel button would) unless the test is about it.
  explicit MenuWorld(bool keepNameDialog = false) : game(/*mode=*/0, /*level=*/0, /*creature=*/0, /*scene=*/1) {
    game.run(0.1);
    if (!keepNameDialog) at("Canvas/ChangenameBox").setActive(false);
  }

  [[nodiscard]] platform::KeyValueStore& saved() const { return *game.world->service<platform::KeyValueStore>(); }
  [[nodiscard]] MainMenu& menu() const { return *MainMenu::instance; }
  [[nodiscard]] PlayerSelManager& selection() const { return *game.object("MainMenu").getComponent<PlayerSelManager>(); }
  [[nodiscard]] AvatarsSel& avatars() const { return *game.object("MainMenu").getComponent<AvatarsSel>(); }
  [[nodiscard]] platform::GameObject& at(const std::string& path) const { return game.object(path); }
  template <class T>
  [[nodiscard]] T& widget(const std::string& path) const {
    T* c = at(path).getComponent<T>();
    if (c == nullptr) throw std::runtime_error("no widget at " + path);
    return *c;
  }
  [[nodiscard]] bool shown(const std::string& path) const { return at(path).activeInHierarchy(); }
  [[nodiscard]] PlayerStatus& card(int creature) const {
    return *selection()._Player[static_cast<size_t>(creature)]->getComponent<PlayerStatus>();
  }
  // Presses a button as a player's click would: through the UI at its centre on screen.
  void click(const std::string& path) {
    game.world->service<platform::UiService>()->layout(*game.world);
    const platform::UiElement* e = game.world->service<platform::UiService>()->find(at(path));
    if (e == nullptr) throw std::runtime_error(path + " is not on screen");
    game.input->scripted().tap(e->screen.center());
    game.run(kFrame);
  }
  // The next run of the game on the same save: class-wide fields start from zero, the menu anew.
  void restart() {
    MainMenu::levelNumber = 0;
    PlayerSelManager::selectedPlayer = 0;
    AvatarsSel::selectedAvatar = 0;
    if (!game.world->scenes().loadScene(1)) throw std::runtime_error("the menu did not load again");
    game.run(0.1);
  }

  GameSceneWorld game;
};

}  // namespace test
