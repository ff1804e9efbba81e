/*
 * Steps a controller's states through time and turns the result into a weighted list of clips. An
 * advance moves the playing states on by dt, ends a finished cross-fade, then tests transitions
 * and rebuilds clips_, in that order, so clips_ already reflects a transition begun in the same
 * call. Parameter setters store into values_, which transitions and blends read later. Access to
 * the machine goes through ready(), which resets its state when it finds a different controller.
 */
#include "platform/animation/Animator.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/SceneDesc.h"
#include "platform/core/Time.h"

namespace platform {

namespace {

// Weights of a 1D blend: the two motions around v share it linearly; outside the range the
// nearest end motion has it all. Motions are sorted by position.
void blend1D(const std::vector<AnimatorMotion>& motions, float v, std::vector<float>& w) {
  // motions must not be empty, since the end positions are read directly below.
  w.assign(motions.size(), 0.0f);
  if (v <= motions.front().at.x) {
    w.front() = 1;
    return;
  }
  if (v >= motions.back().at.x) {
    w.back() = 1;
    return;
  }
  for (size_t i = 0; i + 1 < motions.size(); ++i) {
    const float a = motions[i].at.x;
    const float b = motions[i + 1].at.x;
    if (v >= a && v <= b) {
      // With motions at 0 and 2, v = 0.5 gives t = 0.25, so weights of 0.75 and 0.25. Two motions
      // at one position would divide by zero, hence the test.
      const float t = b > a ? (v - a) / (b - a) : 0.0f;
      w[i] = 1 - t;
      w[i + 1] = t;
      return;
    }
  }
}

// Weights of a 2D blend by gradient bands: each motion's influence falls to zero on the way to
// every other motion, so a point on a motion gives it the whole weight.
void blend2D(const std::vector<AnimatorMotion>& motions, glm::vec2 p, std::vector<float>& w) {
  w.assign(motions.size(), 0.0f);
  float total = 0;
  for (size_t i = 0; i < motions.size(); ++i) {
    float influence = 1;
    for (size_t j = 0; j < motions.size() && influence > 0; ++j) {
      if (i == j) continue;
      const glm::vec2 ij = motions[j].at - motions[i].at;
      const float len2 = glm::dot(ij, ij);
      if (len2 <= 0) continue;
      // The projection of p onto the line from motion i to motion j is 0 at i and 1 at j. For
      // motions at (0,0) and (2,0) and p = (0.5,0), the first keeps 1 - 1/4 = 0.75 and the second
      // 1 - 3/4 = 0.25. The smallest result over the other motions counts.
      influence = std::min(influence, 1 - glm::dot(p - motions[i].at, ij) / len2);
    }
    w[i] = std::max(influence, 0.0f);
    total += w[i];
  }
  // With no influence left there is nothing to normalize by, so the motions share the weight
  // equally.
  if (total <= 0) {
    w.assign(motions.size(), 1.0f / static_cast<float>(motions.size()));
    return;
  }
  for (float& x : w) x /= total;
}

}  // namespace

// Sets up the runtime on first use and again whenever the controller pointer changes: parameters
// return to their defaults, the default state starts at time 0 and any cross-fade is dropped.
// Callers must check the result before they index values_ or read controller.
bool Animator::ready() {
  if (!controller) return false;
  if (runtimeFor_ != controller.get()) {
    runtimeFor_ = controller.get();
    values_.clear();
    for (const AnimatorParameter& p : controller->parameters) values_.push_back(p.defaultValue);
    current_ = {controller->defaultState, 0};
    next_ = {};
    fadeElapsed_ = fadeDuration_ = 0;
    rebuildClips();
  }
  return true;
}

void Animator::reportOnce(const std::string& key, const std::string& message) {
  if (!reported_.insert(key).second) return;
  log::warn("Animator on \"{}\": {}", gameObject().name(), message);
}

// Gives the index of a parameter in values_, or -1 after reporting why it cannot be used. The use
// text is more than a label: a name starting with "get" relaxes the type check below, so it must
// match the kind of access.
int Animator::parameter(const std::string& name, AnimatorParamType wanted, const char* use) {
  if (!ready()) {
    // play reports a missing controller under this same key, so an animator without one logs a
    // single warning for both.
    reportOnce("\n", "no controller; parameters and states are ignored");
    return -1;
  }
  const int index = controller->findParameter(name);
  if (index < 0) {
    reportOnce(name, std::string("no parameter \"") + name + "\" in controller \"" + controller->name + "\" (" + use + ")");
    return -1;
  }
  const AnimatorParamType have = controller->parameters[index].type;
  // Floats may read and write bools (as 0 and 1); getBool also tells whether a trigger is set.
  const bool reading = std::string_view(use).starts_with("get");
  const bool fits = have == wanted || (wanted == AnimatorParamType::Float && have == AnimatorParamType::Bool) ||
                    (reading && wanted == AnimatorParamType::Bool && have == AnimatorParamType::Trigger);
  if (!fits) {
    reportOnce(name, std::string("parameter \"") + name + "\" is a " + animatorParamTypeName(have) + ", not a " +
                         animatorParamTypeName(wanted) + " (" + use + ")");
    return -1;
  }
  return index;
}

void Animator::setFloat(const std::string& name, float value) {
  const int i = parameter(name, AnimatorParamType::Float, "setFloat");
  if (i < 0) return;
  // A bool parameter holds 0 or 1, so a value such as 0.3 is stored as 1.
  values_[i] = controller->parameters[i].type == AnimatorParamType::Bool ? (value != 0 ? 1.0f : 0.0f) : value;
}

void Animator::setBool(const std::string& name, bool value) {
  if (const int i = parameter(name, AnimatorParamType::Bool, "setBool"); i >= 0) values_[i] = value ? 1.0f : 0.0f;
}

void Animator::setTrigger(const std::string& name) {
  if (const int i = parameter(name, AnimatorParamType::Trigger, "setTrigger"); i >= 0) values_[i] = 1;
}

void Animator::resetTrigger(const std::string& name) {
  if (const int i = parameter(name, AnimatorParamType::Trigger, "resetTrigger"); i >= 0) values_[i] = 0;
}

float Animator::getFloat(const std::string& name) {
  const int i = parameter(name, AnimatorParamType::Float, "getFloat");
  return i < 0 ? 0.0f : values_[i];
}

bool Animator::getBool(const std::string& name) {
  const int i = parameter(name, AnimatorParamType::Bool, "getBool");
  return i >= 0 && values_[i] != 0;
}

void Animator::play(const std::string& stateName, float normalizedTime) {
  if (!ready()) {
    reportOnce("\n", "no controller; parameters and states are ignored");
    return;
  }
  const int s = controller->findState(stateName);
  if (s < 0) {
    // The prefix keeps a state apart from a parameter of the same name, so both can be reported.
    reportOnce("state:" + stateName, "no state \"" + stateName + "\" in controller \"" + controller->name + "\" (play)");
    return;
  }
  // Asking for the state already playing restarts it at the given time. Parameters and set
  // triggers are left alone, and the clips are rebuilt at once so that clips() is right before the
  // next advance.
  current_ = {s, normalizedTime};
  next_ = {};
  fadeElapsed_ = fadeDuration_ = 0;
  rebuildClips();
}

std::string_view Animator::currentStateName() {
  if (!ready()) return {};
  return controller->states[current_.state].name;
}

float Animator::currentStateNormalizedTime() { return ready() ? current_.time : 0.0f; }

bool Animator::isInState(std::string_view stateName) { return ready() && currentStateName() == stateName; }

bool Animator::isInTransition() { return ready() && next_.state >= 0; }

std::string_view Animator::nextStateName() {
  if (!ready() || next_.state < 0) return {};
  return controller->states[next_.state].name;
}

const std::vector<ClipWeight>& Animator::clips() {
  // Called for its setup, which fills clips_ before the first advance.
  ready();
  return clips_;
}

// All conditions must hold, so a transition without conditions, which relies on its exit time,
// passes. Thresholds are strict: a value equal to the threshold meets neither Greater nor Less.
bool Animator::conditionsHold(const AnimatorTransition& t) const {
  for (const AnimatorCondition& c : t.conditions) {
    const float v = values_[c.parameter];
    switch (c.mode) {
      case AnimatorCondition::Mode::IsTrue:
        if (v == 0) return false;
        break;
      case AnimatorCondition::Mode::IsFalse:
        if (v != 0) return false;
        break;
      case AnimatorCondition::Mode::Greater:
        if (!(v > c.threshold)) return false;
        break;
      case AnimatorCondition::Mode::Less:
        if (!(v < c.threshold)) return false;
        break;
    }
  }
  return true;
}

void Animator::startTransition(const AnimatorTransition& t) {
  // The transition uses up the triggers it tested.
  for (const AnimatorCondition& c : t.conditions) {
    if (controller->parameters[c.parameter].type == AnimatorParamType::Trigger) values_[c.parameter] = 0;
  }
  // Interrupting a cross-fade: the state being faded to becomes the one faded from.
  if (next_.state >= 0) current_ = next_;
  // A zero duration is a cut: the target takes over at time 0 and no fade is left to divide by its
  // length.
  if (t.duration <= 0) {
    current_ = {t.to, 0};
    next_ = {};
    fadeElapsed_ = fadeDuration_ = 0;
    return;
  }
  next_ = {t.to, 0};
  fadeElapsed_ = 0;
  fadeDuration_ = t.duration;
}

// Starts at most one transition per call, the first in the controller's order that qualifies.
// During a cross-fade the target counts as the active state, and transitions from a named state
// wait until the fade ends; those from any state may interrupt it.
void Animator::evaluateTransitions() {
  const bool fading = next_.state >= 0;
  const int active = fading ? next_.state : current_.state;
  for (const AnimatorTransition& t : controller->transitions) {
    if (t.from == AnimatorTransition::kAnyState) {
      if (!controller->states[active].anyStateExits) continue;
      if (t.to == active && !t.toSelf) continue;
    } else {
      if (fading || t.from != current_.state) continue;
      // State time is not wrapped, so an exit time of 0.9 is passed at 0.95 and also at 2.3, in a
      // later cycle of a loop.
      if (t.exitTime >= 0 && current_.time < t.exitTime) continue;
    }
    if (!conditionsHold(t)) continue;
    startTransition(t);
    return;
  }
}

// Length in seconds of one cycle. A blend uses the weighted mean of its motions: 0.75 of a 1.0 s
// clip and 0.25 of a 0.6 s clip give 0.9 s. The lower limit keeps the division in advance from
// blowing up.
float Animator::cycleLength(const Playing& p) const {
  const AnimatorState& s = controller->states[p.state];
  if (s.kind == AnimatorState::Kind::Single) return s.motions.front().length;
  std::vector<float> w;
  if (s.kind == AnimatorState::Kind::Blend1D) {
    blend1D(s.motions, values_[s.paramX], w);
  } else {
    blend2D(s.motions, {values_[s.paramX], values_[s.paramY]}, w);
  }
  float length = 0;
  for (size_t i = 0; i < w.size(); ++i) length += w[i] * s.motions[i].length;
  return std::max(length, 1e-3f);
}

void Animator::advance(float dt) {
  if (!ready()) return;
  if (dt > 0) {
    auto step = [&](Playing& p) {
      const AnimatorState& s = controller->states[p.state];
      // Seconds become cycles here: dt = 0.1 at rate 1 in a 2 s cycle adds 0.05. The length is
      // worked out afresh because blend parameters may have changed.
      p.time += dt * s.speed * speed / cycleLength(p);
    };
    step(current_);
    if (next_.state >= 0) {
      step(next_);
      fadeElapsed_ += dt;
      if (fadeElapsed_ >= fadeDuration_) {
        // The target keeps the time it gathered while fading in. Ending the fade before
        // evaluateTransitions lets the new state's own transitions be tested in this same call.
        current_ = next_;
        next_ = {};
        fadeElapsed_ = fadeDuration_ = 0;
      }
    }
  }
  // This also runs when dt is 0, so a set trigger can start a transition while time stands still.
  evaluateTransitions();
  rebuildClips();
}

void Animator::addStateClips(const Playing& p, float weight) {
  if (weight <= 0) return;
  const AnimatorState& s = controller->states[p.state];
  // At time 2.3 a looping state shows phase 0.3, while a one-shot holds at 1.
  const float phase = s.loop ? p.time - std::floor(p.time) : std::clamp(p.time, 0.0f, 1.0f);
  std::vector<float> w;
  switch (s.kind) {
    case AnimatorState::Kind::Single: w = {1.0f}; break;
    case AnimatorState::Kind::Blend1D: blend1D(s.motions, values_[s.paramX], w); break;
    case AnimatorState::Kind::Blend2D: blend2D(s.motions, {values_[s.paramX], values_[s.paramY]}, w); break;
  }
  for (size_t i = 0; i < w.size(); ++i) {
    if (w[i] > 0) clips_.push_back({s.motions[i].clip, phase, w[i] * weight});
  }
}

void Animator::rebuildClips() {
  clips_.clear();
  if (next_.state >= 0 && fadeDuration_ > 0) {
    // At 0.05 s into a 0.2 s fade, f is 0.25: the old state's clips share 0.75 of the weight and
    // the new state's 0.25.
    const float f = std::clamp(fadeElapsed_ / fadeDuration_, 0.0f, 1.0f);
    addStateClips(current_, 1 - f);
    addStateClips(next_, f);
  } else {
    addStateClips(current_, 1);
  }
}

int Animator::stringToHash(std::string_view name) {
  std::uint32_t h = 2166136261u;
  for (const char c : name) {
    // The cast keeps bytes above 127 from being sign-extended, which would make the hash depend on
    // whether char is signed. The result may be negative as an int.
    h ^= static_cast<unsigned char>(c);
    h *= 16777619u;
  }
  return static_cast<int>(h);
}

void Animator::awake() {
  // Floats go in first so that play builds the clips of a blended start state from them.
  for (const AnimatorFloat& f : startFloats) setFloat(f.name, f.value);
  if (!startState.empty()) play(startState, startTime);
}

void Animator::update() { advance(time().deltaTime); }

// play is overloaded, so the cast picks the form that takes just a name.
void Animator::Register(TypeRegistry& registry) {
  registry.add<Animator>("Animator")
      .field("controller", &Animator::controller)
      .field("speed", &Animator::speed)
      .field("startState", &Animator::startState)
      .field("startTime", &Animator::startTime)
      .field("startFloats", &Animator::startFloats)
      .op("Play", static_cast<void (Animator::*)(const std::string&)>(&Animator::play))
      .op("SetTrigger", &Animator::setTrigger)
      .op("ResetTrigger", &Animator::resetTrigger);
}

// Loading errors are rethrown as FieldError, the type this codec also throws for a value that is
// not text. On failure out is left as it was.
void FieldCodec<std::shared_ptr<const AnimatorController>>::read(const Json& j,
                                                                 std::shared_ptr<const AnimatorController>& out,
                                                                 LoadContext& ctx) {
  if (!j.is_string()) throw FieldError("expected a controller name, got " + jsonKind(j));
  try {
    out = AnimatorController::load(ctx.contentPath(""), j.get<std::string>());
  } catch (const SceneError& e) {
    throw FieldError(e.what());
  }
}

}  // namespace platform
