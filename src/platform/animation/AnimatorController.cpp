/*
 * Reads animation controllers from JSON, checks them strictly and shares the loaded ones. load
 * finds or reads the file and hands its JSON to fromJson, which resolves parameter and state names
 * to indices, so the animator can index its arrays without further lookups. Parameters are read
 * before states and states before transitions, because the later sections refer to the earlier
 * ones. Problems end in a SceneError that says where in the file they lie.
 */
#include "platform/animation/AnimatorController.h"

#include <algorithm>
#include <mutex>
#include <unordered_map>

#include "platform/core/SceneDesc.h"
#include "platform/core/TypeRegistry.h"

namespace platform {

namespace {

using Json = nlohmann::json;

[[noreturn]] void fail(const std::string& where, const std::string& what) { throw SceneError(where + ": " + what); }

// A missing key takes the fallback, but a key of the wrong type is an error and does not fall
// back.
float number(const Json& j, const char* key, float fallback, const std::string& where) {
  if (!j.contains(key)) return fallback;
  if (!j[key].is_number()) fail(where, std::string("\"") + key + "\" must be a number");
  return j[key].get<float>();
}

// Unlike number, this has no fallback: the key must be present and hold text.
std::string text(const Json& j, const char* key, const std::string& where) {
  if (!j.contains(key) || !j[key].is_string()) fail(where, std::string("needs a text \"") + key + "\"");
  return j[key].get<std::string>();
}

// Rejects misspelled keys that would otherwise be ignored silently. It also checks that j is an
// object, so it has to run before the keys are looked up.
void onlyKeys(const Json& j, std::initializer_list<const char*> keys, const std::string& where) {
  if (!j.is_object()) fail(where, "expected an object, got " + jsonKind(j));
  for (const auto& [key, value] : j.items()) {
    bool known = false;
    for (const char* k : keys) known = known || key == k;
    if (!known) fail(where, "unknown key \"" + key + "\"");
  }
}

AnimatorMotion readMotion(const Json& j, bool blend, const std::string& where) {
  onlyKeys(j, {"clip", "at", "length"}, where);
  AnimatorMotion m;
  m.clip = text(j, "clip", where);
  m.length = number(j, "length", 1.0f, where);
  // Cycle lengths divide the time step in the animator, so zero is refused as well as negative
  // values.
  if (m.length <= 0) fail(where, "\"length\" must be above 0");
  if (blend) {
    // A missing "at" becomes a JSON null, which matches neither accepted form and ends in the
    // error below.
    const Json& at = j.contains("at") ? j["at"] : Json();
    if (at.is_number()) {
      // A bare number is a place on the x axis, the one a 1D blend reads.
      m.at = {at.get<float>(), 0.0f};
    } else if (at.is_array() && at.size() == 2 && at[0].is_number() && at[1].is_number()) {
      m.at = {at[0].get<float>(), at[1].get<float>()};
    } else {
      fail(where, "a blended motion needs \"at\": a number or [x, y]");
    }
  }
  return m;
}

}  // namespace

const char* animatorParamTypeName(AnimatorParamType type) {
  switch (type) {
    case AnimatorParamType::Float: return "float";
    case AnimatorParamType::Bool: return "bool";
    case AnimatorParamType::Trigger: return "trigger";
  }
  return "?";
}

// Names match exactly, case included. The index is the form in which transitions and the animator
// refer to a state; -1 means not found.
int AnimatorController::findState(std::string_view stateName) const {
  for (size_t i = 0; i < states.size(); ++i) {
    if (states[i].name == stateName) return static_cast<int>(i);
  }
  return -1;
}

int AnimatorController::findParameter(std::string_view paramName) const {
  for (size_t i = 0; i < parameters.size(); ++i) {
    if (parameters[i].name == paramName) return static_cast<int>(i);
  }
  return -1;
}

// Builds a complete controller or throws; nothing partly read is returned. The where text begins
// each message and grows with the state or transition being read.
AnimatorController AnimatorController::fromJson(const Json& json, const std::string& where) {
  onlyKeys(json, {"parameters", "states", "defaultState", "transitions"}, where);
  AnimatorController c;

  if (json.contains("parameters")) {
    if (!json["parameters"].is_array()) fail(where, "\"parameters\" must be a list");
    for (const Json& p : json["parameters"]) {
      const std::string at = where + ": parameter";
      onlyKeys(p, {"name", "type", "default"}, at);
      AnimatorParameter param;
      param.name = text(p, "name", at);
      const std::string type = text(p, "type", at);
      if (type == "float") {
        param.type = AnimatorParamType::Float;
        param.defaultValue = number(p, "default", 0.0f, at);
      } else if (type == "bool" || type == "trigger") {
        param.type = type == "bool" ? AnimatorParamType::Bool : AnimatorParamType::Trigger;
        if (p.contains("default")) {
          if (!p["default"].is_boolean()) fail(at + " \"" + param.name + "\"", "\"default\" must be true or false");
          // A trigger with a true default starts out set, and stays so until a transition uses it
          // or it is reset.
          param.defaultValue = p["default"].get<bool>() ? 1.0f : 0.0f;
        }
      } else {
        fail(at + " \"" + param.name + "\"", "type must be float, bool or trigger, not \"" + type + "\"");
      }
      // Lookups return the first match, so a second parameter of the same name could not be
      // reached.
      if (c.findParameter(param.name) >= 0) fail(where, "parameter \"" + param.name + "\" is declared twice");
      c.parameters.push_back(std::move(param));
    }
  }

  if (!json.contains("states") || !json["states"].is_array() || json["states"].empty()) {
    fail(where, "needs a non-empty list \"states\"");
  }
  // Resolves a blend axis to a parameter index. The type is checked because the animator uses the
  // stored value as a coordinate.
  auto floatParam = [&](const Json& j, const char* key, const std::string& at) {
    const std::string param = text(j, key, at);
    const int index = c.findParameter(param);
    if (index < 0) fail(at, "no parameter \"" + param + "\"");
    if (c.parameters[index].type != AnimatorParamType::Float) fail(at, "blend parameter \"" + param + "\" is not a float");
    return index;
  };
  for (const Json& s : json["states"]) {
    std::string at = where + ": state";
    onlyKeys(s, {"name", "clip", "length", "loop", "speed", "blend", "anyStateExits"}, at);
    AnimatorState state;
    state.name = text(s, "name", at);
    at += " \"" + state.name + "\"";
    if (c.findState(state.name) >= 0) fail(where, "state \"" + state.name + "\" is declared twice");
    state.speed = number(s, "speed", 1.0f, at);
    // A value that is not a boolean makes the JSON library throw; load turns that into a
    // SceneError naming the file.
    if (s.contains("loop")) state.loop = s["loop"].get<bool>();
    if (s.contains("anyStateExits")) state.anyStateExits = s["anyStateExits"].get<bool>();
    // The two are equal when both keys are present or both are absent, and either case is an
    // error.
    if (s.contains("blend") == s.contains("clip")) fail(at, "needs either \"clip\" or \"blend\"");
    if (s.contains("clip")) {
      // A plain clip is repacked as a motion of its own, so it passes the same checks as a blended
      // one, without needing "at".
      state.motions.push_back(readMotion(Json{{"clip", s["clip"]}, {"length", s.value("length", 1.0f)}}, false, at));
    } else {
      const Json& b = s["blend"];
      onlyKeys(b, {"x", "y", "motions"}, at + ": blend");
      state.paramX = floatParam(b, "x", at + ": blend");
      if (b.contains("y")) state.paramY = floatParam(b, "y", at + ": blend");
      state.kind = state.paramY >= 0 ? AnimatorState::Kind::Blend2D : AnimatorState::Kind::Blend1D;
      if (!b.contains("motions") || !b["motions"].is_array() || b["motions"].empty()) {
        fail(at, "a blend needs a non-empty list \"motions\"");
      }
      for (const Json& m : b["motions"]) state.motions.push_back(readMotion(m, true, at + ": motion"));
      if (state.kind == AnimatorState::Kind::Blend1D) {
        // blend1D searches neighbouring pairs and takes the first and last motions as the ends of
        // the range, so positions must ascend. Motions at equal positions keep their order in the
        // file.
        std::stable_sort(state.motions.begin(), state.motions.end(),
                         [](const AnimatorMotion& a, const AnimatorMotion& b2) { return a.at.x < b2.at.x; });
      }
    }
    c.states.push_back(std::move(state));
  }
  if (json.contains("defaultState")) {
    c.defaultState = c.findState(text(json, "defaultState", where));
    if (c.defaultState < 0) fail(where, "defaultState \"" + json["defaultState"].get<std::string>() + "\" is no state");
  }

  if (json.contains("transitions")) {
    // The two groups are joined with the any-state transitions in front. The animator takes the
    // first one that qualifies, so these win over a state's own, and within a group the order in
    // the file decides.
    std::vector<AnimatorTransition> fromAny;
    std::vector<AnimatorTransition> fromState;
    for (const Json& t : json["transitions"]) {
      std::string at = where + ": transition";
      onlyKeys(t, {"from", "to", "conditions", "exitTime", "duration", "toSelf"}, at);
      AnimatorTransition tr;
      const std::string from = text(t, "from", at);
      const std::string to = text(t, "to", at);
      at += " " + from + " -> " + to;
      // "Any" is reserved as a source: a state with that name could not be given as "from".
      if (from != "Any") {
        tr.from = c.findState(from);
        if (tr.from < 0) fail(at, "no state \"" + from + "\"");
      }
      tr.to = c.findState(to);
      if (tr.to < 0) fail(at, "no state \"" + to + "\"");
      // A negative exit time means none. Otherwise it counts in cycles, so 0.9 is nine tenths
      // through the first one. The duration is in seconds, and 0 switches without a fade.
      tr.exitTime = number(t, "exitTime", -1.0f, at);
      tr.duration = number(t, "duration", 0.2f, at);
      if (tr.duration < 0) fail(at, "\"duration\" must not be negative");
      if (t.contains("toSelf")) tr.toSelf = t["toSelf"].get<bool>();
      if (t.contains("conditions")) {
        for (const Json& cond : t["conditions"]) {
          onlyKeys(cond, {"param", "is", "above", "below"}, at + ": condition");
          AnimatorCondition ac;
          const std::string param = text(cond, "param", at + ": condition");
          ac.parameter = c.findParameter(param);
          if (ac.parameter < 0) fail(at, "no parameter \"" + param + "\"");
          const AnimatorParamType type = c.parameters[ac.parameter].type;
          if (type == AnimatorParamType::Float) {
            if (cond.contains("above")) {
              ac.mode = AnimatorCondition::Mode::Greater;
              ac.threshold = number(cond, "above", 0, at);
            } else if (cond.contains("below")) {
              ac.mode = AnimatorCondition::Mode::Less;
              ac.threshold = number(cond, "below", 0, at);
            } else {
              fail(at, "a condition on float \"" + param + "\" needs \"above\" or \"below\"");
            }
          } else {
            if (cond.contains("above") || cond.contains("below")) fail(at, "\"" + param + "\" is not a float");
            // Leaving out "is" tests for true, so a condition that names just a trigger waits for
            // it to be set.
            const bool is = cond.value("is", true);
            if (type == AnimatorParamType::Trigger && !is) fail(at, "a trigger condition can only test that it is set");
            ac.mode = is ? AnimatorCondition::Mode::IsTrue : AnimatorCondition::Mode::IsFalse;
          }
          tr.conditions.push_back(ac);
        }
      }
      // With neither, the transition would qualify at once whenever it was tested.
      if (tr.conditions.empty() && tr.exitTime < 0) fail(at, "needs conditions or an exitTime");
      (tr.from == AnimatorTransition::kAnyState ? fromAny : fromState).push_back(std::move(tr));
    }
    c.transitions = std::move(fromAny);
    c.transitions.insert(c.transitions.end(), fromState.begin(), fromState.end());
  }
  return c;
}

// Returns the shared controller for a name. The cache holds weak pointers, so a controller lives
// as long as something uses it; once the last user lets go, the next load reads the file again.
std::shared_ptr<const AnimatorController> AnimatorController::load(const std::filesystem::path& contentDir,
                                                                   const std::string& name) {
  static std::mutex mutex;
  static std::unordered_map<std::string, std::weak_ptr<const AnimatorController>> cache;
  // Refuses names that could lead out of the animation folder. The empty test comes first because
  // front() needs a character.
  if (name.empty() || name.find("..") != std::string::npos || name.front() == '/') {
    throw SceneError("\"" + name + "\" is not a controller name");
  }
  checkContentName(name, "controller");
  const std::filesystem::path file = contentDir / "animation" / (name + ".controller.json");
  // The normalized path is the key, so differently spelled paths to one content folder, such as
  // content/. and content, share an entry.
  const std::string key = file.lexically_normal().string();
  // Held until the return, so two threads asking for the same controller do not both parse it.
  std::lock_guard lock(mutex);
  if (auto it = cache.find(key); it != cache.end()) {
    if (auto alive = it->second.lock()) return alive;
  }
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) throw SceneError(file.string() + " does not exist");
  std::shared_ptr<AnimatorController> controller;
  try {
    // A SceneError from fromJson passes through unchanged, as it already carries the file name;
    // errors of the JSON library itself are given it below.
    controller = std::make_shared<AnimatorController>(fromJson(readJsonFile(file), file.string()));
  } catch (const nlohmann::json::exception& e) {
    throw SceneError(file.string() + ": " + e.what());
  }
  // The name must be set before the controller is shared, since users receive it as const.
  controller->name = name;
  cache[key] = controller;
  return controller;
}

}  // namespace platform
