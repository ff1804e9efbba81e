/*
 * Building a UiWorld registers the component types, adds the services, loads the canvas and runs
 * one frame, so a test starts with a scene that has been through a frame. Tests then look up
 * objects by path, run further frames and read what the canvas called from Calls::journal. That
 * journal is static, so every UiWorld shares it and building a new one empties it.
 */
#pragma once
// A world with the input and UI services and the UI components registered, with the test canvas
// (tests/fixtures/ui/scenes/canvas.scene.json) loaded. `Calls` records the operations the
// canvas binds, in order.

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"
#include "platform/input/InputService.h"
#include "platform/input/ScriptedInput.h"
#include "platform/ui/UiComponents.h"
#include "platform/ui/UiService.h"

namespace test {

class Calls : public platform::Behaviour {
 public:
  static inline std::vector<std::string> journal;
  void Note(const std::string& what) { journal.push_back(what); }
  // The cast drops the fraction, so 42.9 is recorded as "volume 42" and 0.75 as "volume 0".
  void Volume(float value) { journal.push_back("volume " + std::to_string(static_cast<int>(value))); }
  static void Register(platform::TypeRegistry& r) {
    r.add<Calls>("Calls").op("Note", &Calls::Note).op("Volume", &Calls::Volume);
  }
};

struct UiWorld {
  explicit UiWorld(glm::vec2 window = {1920, 1080}) {
    platform::WorldConfig config;
    config.contentDir = EMBERWING_TEST_FIXTURES "/ui";
    world = std::make_unique<platform::World>(config);
    // The types are registered before loadScene, so their names are known when the canvas is read.
    platform::registerUiComponents(world->registry());
    Calls::Register(world->registry());
    input = &world->addService<platform::InputService>();
    ui = &world->addService<platform::UiService>();
    ui->setWindowSize(window);
    Calls::journal.clear();
    // A failed load does not throw here; the result is kept in loaded for the test to check.
    loaded = world->scenes().loadScene(0);
    frame();
  }
  void frame() { world->runFrame(1.0 / 60); }
  platform::GameObject& object(const std::string& path) const {
    platform::GameObject* o = world->activeScene().find(path);
    if (o == nullptr) throw std::runtime_error("no object " + path);
    return *o;
  }
  // Throws instead of returning null, so a wrong path or a missing component ends the test with
  // the path in the message.
  template <class T>
  T& component(const std::string& path) const {
    T* c = object(path).getComponent<T>();
    if (c == nullptr) throw std::runtime_error("no such component on " + path);
    return *c;
  }
  // An object's rectangle in window pixels, as last laid out.
  platform::UiRect screen(const std::string& path) const {
    // The rectangle dates from the last layout, so after moving or resizing something call frame()
    // before reading it.
    const platform::UiElement* e = ui->find(object(path));
    if (e == nullptr) throw std::runtime_error(path + " was not laid out");
    return e->screen;
  }
  glm::vec2 centre(const std::string& path) const { return screen(path).center(); }

  std::unique_ptr<platform::World> world;
  platform::InputService* input = nullptr;
  platform::UiService* ui = nullptr;
  bool loaded = false;
};

}  // namespace test
