#pragma once
// The animation state machine on a scene object. It runs the controller named in content
// (content/animation/<name>.controller.json) with this object's own parameter values:
//
//   animator->setFloat("vertical", 0.8f);   animator->setTrigger("Jump");
//   animator->play("Door_open");            if (animator->isInState("Death")) ...
//
// The machine advances every frame by the frame's game time (a paused game freezes it) and
// then holds the clips to show and their weights (clips()), which a rig turns into a pose.
// A trigger stays set until a transition that tests it fires. A disabled animator gets no
// frames and so holds its pose. A name the controller does not know (parameter or state) is
// reported in the log once per animator and name.

#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/animation/AnimatorController.h"
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace platform {

// One clip to show this frame: its name, where in its cycle (0..1) and how strongly.
struct ClipWeight {
  std::string_view clip;  // points into the controller, which the animator keeps alive
  float phase = 0;        // 0..1; a looping clip wraps, a one-shot holds at 1
  float weight = 0;       // the weights of one frame sum to 1
};

// A float parameter's value given in content.
struct AnimatorFloat {
  std::string name;
  float value = 0;
  static void describeFields(FieldList<AnimatorFloat>& f) {
    f.field("name", &AnimatorFloat::name).field("value", &AnimatorFloat::value);
  }
};

class Animator : public Component {
 public:
  std::shared_ptr<const AnimatorController> controller;  // content: "controller": "<name>"
  // Where the machine stands when its object wakes (menu models, previews): a state played at
  // a normalized time, and float parameters set. An empty state keeps the controller's default.
  std::string startState;
  float speed = 1;  // playback rate of every state: a small animal steps quicker than a bear
  float startTime = 0;
  std::vector<AnimatorFloat> startFloats;

  // Parameters. A bool parameter reads as 0 or 1 through getFloat, and the other way round.
  void setFloat(const std::string& name, float value);
  void setBool(const std::string& name, bool value);
  void setTrigger(const std::string& name);
  void resetTrigger(const std::string& name);
  [[nodiscard]] float getFloat(const std::string& name);
  [[nodiscard]] bool getBool(const std::string& name);  // bools and triggers (set or not)

  // Switches to a state at once (no cross-fade), at a normalized time.
  void play(const std::string& stateName) { play(stateName, 0.0f); }
  void play(const std::string& stateName, float normalizedTime);

  // Where the machine is.
  [[nodiscard]] std::string_view currentStateName();
  [[nodiscard]] float currentStateNormalizedTime();  // 0 at entry, 1 after one clip length
  [[nodiscard]] bool isInState(std::string_view stateName);
  [[nodiscard]] bool isInTransition();
  [[nodiscard]] std::string_view nextStateName();  // the state being faded to, or empty

  // The clips of the current pose and their weights.
  [[nodiscard]] const std::vector<ClipWeight>& clips();

  // A stable 32-bit identifier of a parameter or state name (FNV-1a of its bytes), the same on
  // every run and platform, for scripts that keep names as numbers.
  [[nodiscard]] static int stringToHash(std::string_view name);

  // Advances the machine by dt game seconds. Called every frame by update(); tests and
  // previews may call it directly.
  void advance(float dt);

  void awake() override;
  void update() override;

  static void Register(TypeRegistry& registry);

 private:
  struct Playing {
    int state = -1;
    float time = 0;  // normalized time: state-time / cycle length
  };

  bool ready();  // the runtime matches the controller; false without a controller
  int parameter(const std::string& name, AnimatorParamType wanted, const char* use);
  void reportOnce(const std::string& key, const std::string& message);
  bool conditionsHold(const AnimatorTransition& t) const;
  void startTransition(const AnimatorTransition& t);
  void evaluateTransitions();
  [[nodiscard]] float cycleLength(const Playing& p) const;
  void addStateClips(const Playing& p, float weight);
  void rebuildClips();

  const AnimatorController* runtimeFor_ = nullptr;  // controller the values below belong to
  std::vector<float> values_;                       // one per parameter
  Playing current_;
  Playing next_;              // state == -1: no transition
  float fadeElapsed_ = 0;     // seconds into the cross-fade
  float fadeDuration_ = 0;
  std::vector<ClipWeight> clips_;
  std::set<std::string> reported_;  // names already reported as unknown
};

// A controller field: its name, "dinosaur" for content/animation/dinosaur.controller.json.
template <>
struct FieldCodec<std::shared_ptr<const AnimatorController>> {
  static void read(const Json& j, std::shared_ptr<const AnimatorController>& out, LoadContext& ctx);
};

}  // namespace platform
