/*
 * Reads rig descriptions from JSON in two stages. The first loads a rig's file and, if it names a
 * base, lays it over that base, which may have a base of its own. The second checks the merged
 * object and writes its values over the defaults of a fresh RigDesc. The small readers share one
 * rule: an absent key leaves the default untouched, and a value they refuse ends in a SceneError
 * that names the place.
 */
#include "platform/animation/RigDesc.h"

#include <cmath>
#include <filesystem>

#include "platform/core/SceneDesc.h"

namespace platform {

namespace {

using Json = nlohmann::json;

[[noreturn]] void failRig(const std::string& where, const std::string& what) { throw SceneError(where + ": " + what); }

// Finds group.key, or the group itself when key is null, as for plain values like "size". Returns
// null when there is nothing to read, also when the group is not an object. The pointer leads into
// j and is valid only while j lives. The contains() tests come first because the const operator[]
// must not be used with a missing key.
const Json* at(const Json& j, const char* group, const char* key) {
  if (!j.contains(group)) return nullptr;
  const Json& g = j[group];
  if (key == nullptr) return &g;
  if (!g.is_object() || !g.contains(key)) return nullptr;
  return &g[key];
}

constexpr float kMaxMeasure = 1000;  // no length, angle or factor of a rig goes beyond this
constexpr int kMaxParts = 64;        // horns, spikes: more would only be noise in the mesh

void number(const Json& j, const char* group, const char* key, float& out, const std::string& where) {
  const Json* v = at(j, group, key);
  if (v == nullptr) return;
  // Written as a negated comparison so that NaN, which fails every comparison, is refused too. The
  // test is made on the double, before the value is narrowed to float.
  if (!v->is_number() || !(std::abs(v->get<double>()) <= kMaxMeasure)) {
    failRig(where, std::string(group) + (key ? std::string(".") + key : "") + " must be a number from -1000 to 1000");
  }
  out = v->get<float>();
}

// A count of parts: a whole number from 0 to kMaxParts.
void count(const Json& j, const char* group, const char* key, int& out, const std::string& where) {
  const Json* v = at(j, group, key);
  if (v == nullptr) return;
  if (!v->is_number() || !(v->get<double>() >= 0 && v->get<double>() <= kMaxParts)) {
    failRig(where, std::string(group) + "." + key + " must be a count from 0 to " + std::to_string(kMaxParts));
  }
  // The range was checked first because converting a double that does not fit an int is undefined.
  // A fraction is cut off: 2.7 gives 2.
  out = static_cast<int>(v->get<double>());
}

void text(const Json& j, const char* group, const char* key, std::string& out, const std::string& where) {
  const Json* v = at(j, group, key);
  if (v == nullptr) return;
  if (!v->is_string()) failRig(where, std::string(group) + "." + key + " must be a text");
  out = v->get<std::string>();
}

void colour(const Json& j, const char* key, glm::vec4& out, const std::string& where) {
  const Json* v = at(j, "colors", key);
  if (v == nullptr) return;
  const std::string s = v->is_string() ? v->get<std::string>() : "";
  if (s.size() != 7 || s[0] != '#' || s.find_first_not_of("0123456789abcdefABCDEF", 1) != std::string::npos) {
    failRig(where, std::string("colors.") + key + " must be \"#rrggbb\"");
  }
  // Reads two hex digits as 0 to 1: "#ff8000" gives 1.0, 0.502 and 0.0. The digits are checked
  // beforehand because std::stoi would accept a sign and throw its own exceptions.
  const auto channel = [&](size_t i) { return static_cast<float>(std::stoi(s.substr(i, 2), nullptr, 16)) / 255.0f; };
  out = {channel(1), channel(3), channel(5), 1.0f};
}

// The builder picks shapes by comparing these same strings, so a style added to a list here needs
// its branch there: an ear style without one would come out floppy.
void oneOf(const std::string& value, std::initializer_list<const char*> allowed, const char* what, const std::string& where) {
  for (const char* a : allowed) {
    if (value == a) return;
  }
  failRig(where, std::string(what) + " \"" + value + "\" is not one of the known styles");
}

}  // namespace

RigDesc RigDesc::fromJson(const Json& j, const std::string& where) {
  if (!j.is_object()) failRig(where, "expected an object");
  static const char* const kKeys[] = {"base", "kind", "size", "colors", "body", "legs", "arms", "neck", "head",
                                      "tail", "horns", "ears", "wings", "spikes", "mane", "beak", "comb", "gait"};
  for (const auto& [key, value] : j.items()) {
    bool known = false;
    for (const char* k : kKeys) known = known || key == k;
    // A misspelt top-level key stops the load here; otherwise its part would silently keep the
    // defaults.
    if (!known) failRig(where, "unknown key \"" + key + "\"");
  }
  RigDesc d;
  const std::string kind = j.value("kind", std::string("biped"));
  if (kind == "biped") {
    d.kind = Kind::Biped;
  } else if (kind == "quadruped") {
    d.kind = Kind::Quadruped;
  } else if (kind == "door") {
    d.kind = Kind::Door;
  } else {
    failRig(where, "kind must be biped, quadruped or door, not \"" + kind + "\"");
  }
  // Only a quadruped clears this flag, so it is also true for a door.
  d.style.biped = d.kind != Kind::Quadruped;
  if (j.contains("size")) number(j, "size", nullptr, d.size, where);
  if (d.size <= 0) failRig(where, "size must be above 0");
  for (const char* c : {"body", "belly", "accent", "horn", "wing", "eye"}) {
    // The chain ends in the eye colour for whatever is not matched before, so a new name in the
    // list above needs its own test here.
    glm::vec4* target = c == std::string("body") ? &d.body : c == std::string("belly") ? &d.belly
                      : c == std::string("accent") ? &d.accent : c == std::string("horn") ? &d.horn
                      : c == std::string("wing") ? &d.wing : &d.eye;
    colour(j, c, *target, where);
  }
  number(j, "body", "length", d.torso.x, where);
  number(j, "body", "width", d.torso.y, where);
  number(j, "body", "height", d.torso.z, where);
  number(j, "legs", "length", d.legLength, where);
  // The order matters: the forelegs first take the hind length just read, and "front" then
  // replaces it if given. With a length of 0.9 and no "front", both are 0.9.
  d.frontLegLength = d.legLength;
  number(j, "legs", "front", d.frontLegLength, where);
  number(j, "legs", "thickness", d.legThickness, where);
  number(j, "legs", "foot", d.footLength, where);
  number(j, "arms", "length", d.armLength, where);
  number(j, "arms", "thickness", d.armThickness, where);
  text(j, "arms", "style", d.armStyle, where);
  oneOf(d.armStyle, {"claw", "wing", "none"}, "arms.style", where);
  number(j, "neck", "length", d.neckLength, where);
  number(j, "neck", "thickness", d.neckThickness, where);
  number(j, "neck", "angle", d.neckAngle, where);
  number(j, "head", "length", d.head.x, where);
  number(j, "head", "width", d.head.y, where);
  number(j, "head", "height", d.head.z, where);
  number(j, "head", "snout", d.snout, where);
  number(j, "tail", "length", d.tailLength, where);
  number(j, "tail", "thickness", d.tailThickness, where);
  text(j, "horns", "style", d.horns, where);
  oneOf(d.horns, {"none", "swept", "straight", "nose", "curled", "antlers", "tusks", "crown"}, "horns.style", where);
  number(j, "horns", "length", d.hornLength, where);
  count(j, "horns", "count", d.hornCount, where);
  text(j, "ears", "style", d.ears, where);
  oneOf(d.ears, {"none", "pointed", "long", "round", "floppy"}, "ears.style", where);
  number(j, "ears", "length", d.earLength, where);
  number(j, "wings", "span", d.wingSpan, where);
  number(j, "wings", "chord", d.wingChord, where);
  count(j, "spikes", "count", d.spikes, where);
  number(j, "spikes", "size", d.spikeSize, where);
  if (j.contains("mane")) number(j, "mane", nullptr, d.mane, where);
  if (j.contains("beak")) number(j, "beak", nullptr, d.beak, where);
  if (j.contains("comb")) number(j, "comb", nullptr, d.comb, where);
  number(j, "gait", "stride", d.style.stride, where);
  // Anything but a true boolean turns hopping off, without an error.
  if (const Json* hop = at(j, "gait", "hop"); hop != nullptr) d.style.hop = hop->is_boolean() && hop->get<bool>();
  // The clips see only the style, so they get their copy of the rest angle here, after the neck
  // has been read.
  d.style.neckAngle = d.neckAngle;
  // Checked after reading, so defaults and given values pass the same test. Measures such as the
  // wing span are not in the list because zero is how they switch a part off.
  for (float v : {d.torso.x, d.torso.y, d.torso.z, d.legLength, d.frontLegLength, d.head.x, d.head.y, d.head.z}) {
    if (v <= 0) failRig(where, "body, legs and head sizes must be above 0");
  }
  return d;
}

Json RigDesc::readMerged(const std::string& contentDir, const std::string& name, int depth) {
  // Runs before the name becomes part of a path, and again for each base, so that a name cannot
  // lead out of the creatures folder.
  if (name.empty() || name.find("..") != std::string::npos || name.front() == '/') {
    throw SceneError("\"" + name + "\" is not a rig name");
  }
  checkContentName(name, "rig");
  // Each base adds one to the depth, so a rig that leads back to itself ends here. An honest chain
  // that goes deeper than 8 is refused as well.
  if (depth > 8) throw SceneError("rig \"" + name + "\": its bases form a loop");
  const std::filesystem::path file = std::filesystem::path(contentDir) / "creatures" / (name + ".rig.json");
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) throw SceneError(file.string() + " does not exist");
  Json own = readJsonFile(file);
  if (!own.is_object()) throw SceneError(file.string() + ": expected an object");
  if (!own.contains("base")) return own;
  if (!own["base"].is_string()) throw SceneError(file.string() + ": \"base\" must be a rig name");
  Json merged = readMerged(contentDir, own["base"].get<std::string>(), depth + 1);
  // Removed so that the result carries no trace of the chain.
  own.erase("base");
  // Objects merge key by key, and other values replace the base's. Legs of length 0.9 and
  // thickness 0.2, patched with a length of 1.2, keep the 0.2. A null removes the base's key,
  // which brings back the RigDesc default.
  merged.merge_patch(own);
  return merged;
}

}  // namespace platform
