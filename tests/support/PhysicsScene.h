#pragma once
// A world with the physics service, a terrain and helpers to make bodies, for the physics tests.

#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/physics/TerrainCollider.h"
#include "platform/terrain/Terrain.h"

namespace test {

// Writes every contact it hears of as "<kind> <other's tag>".
class ContactLog : public platform::Behaviour {
 public:
  std::vector<std::string> events;
  std::vector<platform::Contact> contacts;
  void onTriggerEnter(const platform::Contact& c) override { note("TriggerEnter", c); }
  void onTriggerExit(const platform::Contact& c) override { note("TriggerExit", c); }
  void onCollisionEnter(const platform::Contact& c) override { note("CollisionEnter", c); }
  void onCollisionExit(const platform::Contact& c) override { note("CollisionExit", c); }
  [[nodiscard]] int count(const std::string& event) const {
    int n = 0;
    for (const auto& e : events) n += e == event ? 1 : 0;
    return n;
  }

 private:
  void note(const char* kind, const platform::Contact& c) {
    events.push_back(std::string(kind) + " " + c.tag);
    contacts.push_back(c);
  }
};

class PhysicsScene {
 public:
  static constexpr double kStep = 0.02;  // seconds: one physics step per frame

  PhysicsScene() : physics(world.addService<platform::PhysicsWorld>()) {}

  // Rolling hills 128 m across, sampled every metre, no steeper than about 23 degrees.
  platform::GameObject& hills() {
    const int res = 129;
    std::vector<float> h(static_cast<size_t>(res * res));
    for (int z = 0; z < res; ++z) {
      for (int x = 0; x < res; ++x) {
        h[static_cast<size_t>(z * res + x)] = 4.0f + 2.0f * std::sin(static_cast<float>(x) * 0.21f) *
                                                         std::cos(static_cast<float>(z) * 0.17f);
      }
    }
    return terrain(std::make_shared<platform::Heightmap>(128.0f, res, std::move(h)));
  }

  platform::GameObject& terrain(std::shared_ptr<const platform::Heightmap> map) {
    platform::GameObject& o = world.createObject("Terrain");
    o.setTag("Ground");
    o.addComponent<platform::Terrain>().heightmap = map;
    heightmap = std::move(map);
    o.addComponent<platform::TerrainCollider>();
    return o;
  }

  // An object at a position with a rigidbody (dynamic unless kinematic).
  platform::GameObject& body(const std::string& name, const glm::vec3& at, bool kinematic = false) {
    platform::GameObject& o = world.createObject(name);
    o.transform().localPosition = at;
    o.addComponent<platform::Rigidbody>().isKinematic = kinematic;
    return o;
  }

  platform::GameObject& box(const std::string& name, const glm::vec3& at, const glm::vec3& size, bool trigger) {
    platform::GameObject& o = world.createObject(name);
    o.transform().localPosition = at;
    auto& c = o.addComponent<platform::BoxCollider>();
    c.size = size;
    c.isTrigger = trigger;
    return o;
  }

  // The object's rigidbody (the test is wrong if it has none).
  static platform::Rigidbody& rigidbody(platform::GameObject& o) {
    auto* rb = o.getComponent<platform::Rigidbody>();
    if (rb == nullptr) throw std::logic_error("no rigidbody on " + o.name());
    return *rb;
  }

  void steps(int n) {
    for (int i = 0; i < n; ++i) world.runFrame(kStep);
  }

  platform::World world;
  platform::PhysicsWorld& physics;
  std::shared_ptr<const platform::Heightmap> heightmap;
};

}  // namespace test
