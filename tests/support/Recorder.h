#pragma once
// A behaviour that writes every lifecycle call it gets into a shared journal, for tests that
// pin the order of callbacks: "A.awake", "A.onEnable", "A.start", ...

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"

namespace test {

using Journal = std::vector<std::string>;

class Recorder : public platform::Behaviour {
 public:
  static inline Journal* journal = nullptr;  // where every Recorder writes

  std::string label;  // defaults to the object's name
  bool recordFrames = false;  // also record fixedUpdate/update/lateUpdate
  std::function<void(Recorder&)> onAwake;  // extra work, run inside awake
  std::function<void(Recorder&)> onStart;
  std::function<void(Recorder&)> onUpdate;

  void awake() override {
    note("awake");
    if (onAwake) onAwake(*this);
  }
  void onEnable() override { note("onEnable"); }
  void start() override {
    note("start");
    if (onStart) onStart(*this);
  }
  void fixedUpdate() override {
    if (recordFrames) note("fixedUpdate");
  }
  void update() override {
    if (recordFrames) note("update");
    if (onUpdate) onUpdate(*this);
  }
  void lateUpdate() override {
    if (recordFrames) note("lateUpdate");
  }
  void onDisable() override { note("onDisable"); }
  void onDestroy() override { note("onDestroy"); }

  void note(const std::string& what) {
    if (journal != nullptr) journal->push_back((label.empty() ? gameObject().name() : label) + "." + what);
  }

  static void Register(platform::TypeRegistry& registry) {
    registry.add<Recorder>("Recorder").field("label", &Recorder::label).field("recordFrames", &Recorder::recordFrames);
  }
};

// Installs a fresh journal for the length of a test.
class JournalScope {
 public:
  JournalScope() { Recorder::journal = &journal_; }
  ~JournalScope() { Recorder::journal = nullptr; }
  JournalScope(const JournalScope&) = delete;
  JournalScope& operator=(const JournalScope&) = delete;
  Journal& operator*() { return journal_; }
  Journal* operator->() { return &journal_; }

 private:
  Journal journal_;
};

}  // namespace test
