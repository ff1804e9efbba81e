/*
 * Plays a list of timed input steps from a JSON file. Loading checks each step, throws with the
 * file and step number at the first bad one, and sorts the list by time. Playing, called
 * repeatedly as the clock advances, carries out the steps now due and remembers where it stopped,
 * so a step runs once.
 */
#include "game/InputScript.h"

#include "game/RunRecord.h"

#include <algorithm>
#include <fstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/input/InputService.h"
#include "platform/ui/Widgets.h"

namespace game {

InputScript InputScript::load(const std::filesystem::path& file) {
  std::ifstream in(file);
  if (!in) throw std::runtime_error(file.string() + ": cannot be read");
  nlohmann::json j;
  try {
    j = nlohmann::json::parse(in);
  } catch (const nlohmann::json::exception& e) {
    throw std::runtime_error(file.string() + ": " + e.what());
  }
  if (!j.is_object() || !j.contains("steps") || !j["steps"].is_array())
    throw std::runtime_error(file.string() + ": expected {\"steps\": [ ... ]}");
  InputScript script;
  for (size_t i = 0; i < j["steps"].size(); ++i) {
    const nlohmann::json& s = j["steps"][i];
    const std::string where = file.string() + ": step " + std::to_string(i) + ": ";
    if (!s.is_object() || !s.contains("at") || !s["at"].is_number()) throw std::runtime_error(where + "needs \"at\" (seconds)");
    Step step;
    step.at = s["at"].get<double>();
    if (s.contains("press") && s["press"].is_string()) step.press = s["press"].get<std::string>();
    if (s.contains("hold") && s["hold"].is_string()) {
      step.hold = s["hold"].get<std::string>();
      if (!s.contains("value") || !s["value"].is_number()) throw std::runtime_error(where + "\"hold\" needs a \"value\"");
      step.value = s["value"].get<float>();
    }
    // Equal emptiness means both or neither were given, and both cases are refused; an empty
    // string or a non-string value counts as not given.
    if (step.press.empty() == step.hold.empty()) throw std::runtime_error(where + "needs one of \"press\" or \"hold\"");
    script.steps_.push_back(std::move(step));
  }
  // Stable, so steps with the same time run in the order the file gives them.
  std::stable_sort(script.steps_.begin(), script.steps_.end(), [](const Step& a, const Step& b) { return a.at < b.at; });
  return script;
}

void InputScript::play(platform::World& world) {
  auto* input = world.service<platform::InputService>();
  const double now = world.time().unscaledTime;
  // The tolerance absorbs rounding: ten frames of 0.1 s add up to 0.9999999999999999, which must
  // still reach a step at 1. Several due steps run in one call.
  for (; next_ < steps_.size() && steps_[next_].at <= now + 1e-9; ++next_) {
    const Step& step = steps_[next_];
    if (!step.hold.empty()) {
      if (input != nullptr) input->setScriptedAxis(step.hold, step.value);
      continue;
    }
    pressButton(world, step.press);
  }
}

}  // namespace game
