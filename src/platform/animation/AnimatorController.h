#pragma once
// An animation state machine's definition, read from content/animation/<name>.controller.json
// and shared by every Animator that names it: typed parameters with defaults, states (a single
// clip or a blend of clips driven by float parameters), and transitions with conditions, exit
// times and blend durations, including transitions from any state.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

namespace platform {

enum class AnimatorParamType : std::uint8_t { Float, Bool, Trigger };
const char* animatorParamTypeName(AnimatorParamType type);

struct AnimatorParameter {
  std::string name;
  AnimatorParamType type = AnimatorParamType::Float;
  float defaultValue = 0;  // bools and triggers: 0 or 1
};

// One test a transition makes on a parameter.
struct AnimatorCondition {
  enum class Mode : std::uint8_t { IsTrue, IsFalse, Greater, Less };
  int parameter = -1;  // index into the controller's parameters
  Mode mode = Mode::IsTrue;
  float threshold = 0;  // Greater / Less
};

// A clip inside a state. In a blend state, `at` places it in the parameter space.
struct AnimatorMotion {
  std::string clip;      // a procedural clip name ("walk", "claw1", ...)
  glm::vec2 at{0.0f};    // 1D blends use x only
  float length = 1;      // seconds per cycle at speed 1
};

struct AnimatorState {
  enum class Kind : std::uint8_t { Single, Blend1D, Blend2D };
  std::string name;
  Kind kind = Kind::Single;
  std::vector<AnimatorMotion> motions;  // one for Single
  int paramX = -1;                      // blend parameters (float)
  int paramY = -1;
  bool loop = true;
  float speed = 1;
  bool anyStateExits = true;  // transitions from any state may leave this state
};

struct AnimatorTransition {
  static constexpr int kAnyState = -1;
  int from = kAnyState;  // a state index, or kAnyState
  int to = 0;
  std::vector<AnimatorCondition> conditions;  // all must hold
  float exitTime = -1;   // normalized time of `from` after which it may fire; < 0: any time
  float duration = 0.2f; // cross-fade, seconds
  bool toSelf = false;   // an any-state transition may restart the state it leads to
};

class AnimatorController {
 public:
  std::string name;
  std::vector<AnimatorParameter> parameters;
  std::vector<AnimatorState> states;
  std::vector<AnimatorTransition> transitions;  // in priority order; any-state ones first
  int defaultState = 0;

  [[nodiscard]] int findState(std::string_view stateName) const;
  [[nodiscard]] int findParameter(std::string_view paramName) const;

  // Reads a controller; `where` names the file in error messages. Throws SceneError.
  static AnimatorController fromJson(const nlohmann::json& json, const std::string& where);
  // content/animation/<name>.controller.json, read once and shared. Throws SceneError.
  static std::shared_ptr<const AnimatorController> load(const std::filesystem::path& contentDir,
                                                        const std::string& name);
};

}  // namespace platform
