/*
 * Register ties the member names a scene uses to the fields and operations of Probe, so a test can
 * load a scene and then read the fields back. Mood and Entry provide the enum and nested record
 * cases through enumNames and describeFields. Each operation appends its name and argument as text
 * to calls, which shows what ran, in what order and with which value.
 */
#pragma once
// A component with a field of every kind scene files can set, and a few operations, for the
// scene loading tests.

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/SceneDesc.h"
#include "platform/core/TypeRegistry.h"

namespace test {

enum class Mood { Calm, Scared };
// The unnamed Mood argument only selects this overload by type. The table is static, so the
// returned span stays valid after the call; a new enumerator needs its own row here.
inline std::span<const std::pair<std::string_view, Mood>> enumNames(Mood) {
  static constexpr std::pair<std::string_view, Mood> names[] = {{"Calm", Mood::Calm}, {"Scared", Mood::Scared}};
  return names;
}

struct Entry {
  std::string name;
  float volume = 1;
  static void describeFields(platform::FieldList<Entry>& f) { f.field("name", &Entry::name).field("volume", &Entry::volume); }
};

class Probe : public platform::Behaviour {
 public:
  int count = 0;
  float speed = 0;
  bool flag = false;
  std::string text;
  glm::vec3 offset{0};
  Mood mood = Mood::Calm;
  platform::Ref<platform::GameObject> target;
  platform::Ref<Probe> peer;
  std::vector<platform::Ref<platform::GameObject>> targets;
  std::vector<Entry> entries;
  platform::SceneEvent onPress;
  std::shared_ptr<const platform::Prefab> spawn;

  // Kept per instance and left out of Register, so it is not a registered field.
  std::vector<std::string> calls;  // what the operations were called with
  void Ping() { calls.push_back("Ping"); }
  void Add(int n) { calls.push_back("Add " + std::to_string(n)); }
  void Say(const std::string& s) { calls.push_back("Say " + s); }
  // A null target is recorded as "Aim none", the same text an object named "none" would give.
  void Aim(platform::GameObject* o) { calls.push_back("Aim " + (o != nullptr ? o->name() : std::string("none"))); }

  static void Register(platform::TypeRegistry& registry) {
    registry.add<Probe>("Probe")
        .field("count", &Probe::count)
        .field("speed", &Probe::speed)
        .field("flag", &Probe::flag)
        .field("text", &Probe::text)
        .field("offset", &Probe::offset)
        .field("mood", &Probe::mood)
        .field("target", &Probe::target)
        .field("peer", &Probe::peer)
        .field("targets", &Probe::targets)
        .field("entries", &Probe::entries)
        .field("onPress", &Probe::onPress)
        .field("spawn", &Probe::spawn)
        .op("Ping", &Probe::Ping)
        .op("Add", &Probe::Add)
        .op("Say", &Probe::Say)
        .op("Aim", &Probe::Aim);
  }
};

}  // namespace test
