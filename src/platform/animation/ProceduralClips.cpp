/*
 * Computes creature poses from formulas instead of stored keyframes. A lookup by clip name picks a
 * function that takes a phase, where 1 is one full cycle or the end of a one-shot action, and a
 * style, and fills a pose of offsets from rest. Cyclic clips are built from sine waves, one-shot
 * clips from overlapping smooth envelopes, and shared builders such as the gait, leap, claw and
 * feeding motions serve several named clips. Some helpers add to a channel while others assign it,
 * so a clip needs a cleared pose and the order of its calls matters. The clips keep no state
 * between calls.
 */
#include "platform/animation/ProceduralClips.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <unordered_map>

namespace platform {

namespace {

constexpr float kTau = 2 * std::numbers::pi_v<float>;

// Eased ramp from 0 at edge0 to 1 at edge1, flat at both ends and clamped outside. The edges must
// differ, or the division has a zero divisor. With edges 0 and 0.6, x = 0.3 gives t = 0.5 and a
// result of 0.5.
float smooth(float edge0, float edge1, float x) {
  const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
  return t * t * (3 - 2 * t);
}
// 0 → 1 over [a, b], held at 1 until c, back to 0 by d: the envelope of a one-shot action.
float envelope(float a, float b, float c, float d, float x) { return smooth(a, b, x) * (1 - smooth(c, d, x)); }
// Phase and offset are in cycles, not radians: wave(0.25) is 1 and wave(0.75) is -1. A negative
// offset makes a part lag behind the others.
float wave(float phase, float offset = 0) { return std::sin(kTau * (phase + offset)); }

// Assigns both sides, so it discards whatever was written to these two channels before. Call it
// before any += on them.
void symmetric(Pose& p, Channel left, Channel right, const glm::vec3& leftRotation) {
  p[left] = leftRotation;
  p[right] = mirrored(leftRotation);
}

// A stepping cycle: upper legs swing ±amp, lower legs fold while the foot swings forward.
// The left hind leg leads; the others follow by the given phase offsets (cycles).
void legs(Pose& p, float phase, float amp, float frontL, float frontR, float hindR) {
  auto leg = [&](Channel upper, Channel lower, float offset, bool fore) {
    const float s = wave(phase, offset);
    // A quarter cycle ahead of the swing, so it is positive exactly while the upper leg moves
    // forward. With amp 30 at phase 0, a hind leg stands upright and its shin folds by 33 degrees;
    // at phase 0.5 it is upright again but straight, carrying weight.
    const float lift = std::max(0.0f, wave(phase, offset + 0.25f));  // foot off the ground
    p[upper].x += amp * s;
    p[lower].x -= (fore ? 0.9f : 1.1f) * amp * lift;
  };
  leg(Channel::HindUpperL, Channel::HindLowerL, 0.0f, false);
  leg(Channel::HindUpperR, Channel::HindLowerR, hindR, false);
  leg(Channel::FrontUpperL, Channel::FrontLowerL, frontL, true);
  leg(Channel::FrontUpperR, Channel::FrontLowerR, frontR, true);
}

// Each segment swings wider and a tenth of a cycle later than the one before, which sends a wave
// down the tail. An amp of 5 gives swings of 5, 6.5 and 8 degrees.
void tailSway(Pose& p, float phase, float amp) {
  p[Channel::Tail1].y += amp * wave(phase);
  p[Channel::Tail2].y += amp * 1.3f * wave(phase, -0.1f);
  p[Channel::Tail3].y += amp * 1.6f * wave(phase, -0.2f);
}

void idle(float t, const ClipStyle&, Pose& p) {
  p[Channel::Chest].x = 2.0f * wave(t);
  p[Channel::Neck].x = 2.5f * wave(t, -0.1f);
  p[Channel::Head].x = -2.0f * wave(t, -0.15f);
  p[Channel::Head].y = 6.0f * wave(t * 0.5f, 0.3f);
  p.pelvisShift.y = 0.008f * wave(t);
  tailSway(p, t, 5);
  // Clipping the negative half leaves the ears at rest between twitches, two of them per cycle.
  symmetric(p, Channel::EarL, Channel::EarR, {0, 0, 6.0f * std::max(0.0f, wave(t * 2, 0.4f))});
}

// Shared by walking, running, backing up and turning. Amp is the upper leg swing in degrees; the
// offsets passed to legs() decide the footfall pattern.
void gait(float t, const ClipStyle& s, Pose& p, float amp, bool running) {
  if (s.biped) {
    legs(p, t, amp, 0.5f, 0.0f, 0.5f);
    // Arms pump lightly against the legs.
    p[Channel::FrontUpperL].x = -0.25f * amp * wave(t);
    // Plain assignment, replacing the upper arm swing that legs() added. The lower arms keep the
    // fold from legs().
    p[Channel::FrontUpperR].x = 0.25f * amp * wave(t);
  } else if (running && s.hop) {
    legs(p, t, amp, 0.5f, 0.55f, 0.05f);  // hind legs together, forelegs together
  } else if (running) {
    legs(p, t, amp, 0.45f, 0.6f, 0.1f);   // gallop: pairs nearly together
  } else {
    legs(p, t, amp, 0.5f, 0.0f, 0.5f);    // walk: diagonal pairs
  }
  const float bob = running ? 0.06f : 0.025f;
  // The absolute value gives two rises per cycle, one for each step. Running moves between -0.03
  // and 0.03 hip heights, highest at t = 0 and 0.5, when the leading leg passes under the body,
  // and lowest when it is at full stretch.
  p.pelvisShift.y = -bob * 0.5f + bob * std::abs(wave(t, 0.25f));
  p[Channel::Pelvis].z = (s.biped ? 4.0f : 2.0f) * wave(t);
  // A run lowers the neck by a share of its rest angle, and the head turns back up by a smaller
  // share to keep facing forward.
  p[Channel::Neck].x = -3.0f * wave(t * 2, 0.1f) + (running ? -0.3f * s.neckAngle : 0.0f);
  p[Channel::Head].x = 2.0f * wave(t * 2, 0.1f) + (running ? 0.2f * s.neckAngle : 0.0f);
  if (running) {
    // The conditional covers the whole product: a biped holds a steady -6 degree lean, while a
    // quadruped flexes its spine by up to 6 degrees either way.
    p[Channel::Spine].x = s.biped ? -6.0f : 6.0f * wave(t, 0.25f);
    p[Channel::Tail1].x = -6;
  }
  tailSway(p, t, running ? 5.0f : 8.0f);
}

void walk(float t, const ClipStyle& s, Pose& p) { gait(t, s, p, s.stride, false); }
void run(float t, const ClipStyle& s, Pose& p) { gait(t, s, p, s.stride * 1.6f, true); }
// Runs the cycle in reverse: t = 0.25 samples the walk at 0.75, so the feet lift while swinging
// backward.
void walkBack(float t, const ClipStyle& s, Pose& p) { gait(1 - t, s, p, s.stride * 0.7f, false); }

// Layers a bend over a half-stride walk, so it must come after gait(), which assigns some of these
// channels. Side is +1 for left and -1 for right. The tail takes the opposite sign because it
// points backward, which curves it to the same side as the head.
void turn(float t, const ClipStyle& s, Pose& p, float side) {
  gait(t, s, p, s.stride * 0.5f, false);
  p[Channel::Spine].y += side * 8;
  p[Channel::Chest].y += side * 8;
  p[Channel::Neck].y += side * 14;
  p[Channel::Head].y += side * 10;
  p[Channel::Tail1].y -= side * 10;
  p[Channel::Tail2].y -= side * 10;
}
void turnLeft(float t, const ClipStyle& s, Pose& p) { turn(t, s, p, 1); }
void turnRight(float t, const ClipStyle& s, Pose& p) { turn(t, s, p, -1); }

// Crouch, spring and tuck the legs; `height` in hip heights at the top.
void leap(float t, Pose& p, float crouchEnd, float height, bool land) {
  const float crouch = envelope(0.0f, crouchEnd, crouchEnd, crouchEnd + 0.1f, t);
  // Without a landing the fall-off starts at 1.1, beyond the end of the clip, so the legs are
  // still fully tucked at t = 1 for the next clip to take over.
  const float air = envelope(crouchEnd, crouchEnd + 0.15f, land ? 0.7f : 1.1f, land ? 0.85f : 1.2f, t);
  const float absorb = land ? envelope(0.8f, 0.88f, 0.9f, 1.0f, t) : 0.0f;
  const float squat = std::max(crouch, absorb);
  // The sine arc spans the time from crouchEnd to 1, so crouchEnd must stay below 1. For jump, t =
  // 0.6 is the middle of the arc and gives the full 0.15. Without landing the arc is multiplied by
  // zero and the caller supplies the rise.
  p.pelvisShift.y = -0.18f * squat + height * std::sin(std::numbers::pi_v<float> * std::clamp((t - crouchEnd) / (1 - crouchEnd), 0.0f, 1.0f)) * (land ? 1.0f : 0.0f);
  for (auto [upper, lower] : {std::pair{Channel::HindUpperL, Channel::HindLowerL}, std::pair{Channel::HindUpperR, Channel::HindLowerR}}) {
    p[upper].x = 30 * squat + 45 * air;
    p[lower].x = -60 * squat - 75 * air;
  }
  for (auto [upper, lower] : {std::pair{Channel::FrontUpperL, Channel::FrontLowerL}, std::pair{Channel::FrontUpperR, Channel::FrontLowerR}}) {
    p[upper].x = -20 * squat + 30 * air;
    p[lower].x = 40 * air;
  }
  p[Channel::Spine].x = -8 * squat + 10 * air;
  p[Channel::Tail1].x = -10 * squat + 8 * air;
}

void jump(float t, const ClipStyle&, Pose& p) { leap(t, p, 0.2f, 0.15f, true); }

// Adds to what leap() wrote, so leap() must run first. At t = 1 the thighs end at 45 - 70 = -25
// degrees, trailing behind, with the pelvis half a hip height up.
void takeoff(float t, const ClipStyle&, Pose& p) {
  leap(t, p, 0.3f, 0.0f, false);
  const float rise = smooth(0.3f, 1.0f, t);
  p.pelvisShift.y += 0.5f * rise;
  p[Channel::Spine].x += 12 * rise;
  p[Channel::HindUpperL].x -= 70 * rise;
  p[Channel::HindUpperR].x -= 70 * rise;
}

// The legs are held in fixed positions; only the pelvis, neck, spine and tail move with the phase,
// each tail segment later than the last.
void fly(float t, const ClipStyle& s, Pose& p) {
  p.pelvisShift.y = 0.2f + 0.05f * wave(t, 0.25f);
  symmetric(p, Channel::HindUpperL, Channel::HindUpperR, {-60, 0, 0});
  symmetric(p, Channel::HindLowerL, Channel::HindLowerR, {-25, 0, 0});
  symmetric(p, Channel::FrontUpperL, Channel::FrontUpperR, {40, 0, 0});
  symmetric(p, Channel::FrontLowerL, Channel::FrontLowerR, {50, 0, 0});
  p[Channel::Neck].x = -0.6f * s.neckAngle + 3 * wave(t);
  p[Channel::Head].x = 0.5f * s.neckAngle;
  p[Channel::Spine].x = 2 * wave(t, 0.1f);
  p[Channel::Tail1].x = 4 * wave(t, -0.1f);
  p[Channel::Tail2].x = 5 * wave(t, -0.2f);
  p[Channel::Tail3].x = 6 * wave(t, -0.3f);
}

// A braced posture held for the whole clip; the phase only drives a small bob of the pelvis.
void land(float t, const ClipStyle&, Pose& p) {
  p.pelvisShift.y = 0.3f + 0.03f * wave(t);
  symmetric(p, Channel::HindUpperL, Channel::HindUpperR, {40, 0, 0});
  symmetric(p, Channel::HindLowerL, Channel::HindLowerR, {-20, 0, 0});
  symmetric(p, Channel::FrontUpperL, Channel::FrontUpperR, {30, 0, 25});
  p[Channel::Spine].x = 14;
  p[Channel::Tail1].x = 12;
  p[Channel::Neck].x = -8;
}

// A claw strike: wind the arm up and back, slash down and across, recover. side: +1 left arm,
// -1 right arm, 0 both.
void claw(float t, Pose& p, float side) {
  const float windup = envelope(0.0f, 0.3f, 0.3f, 0.45f, t);
  // Rises over the same 0.3 to 0.45 span in which the windup falls, so the two always sum to 1
  // there and the arm passes straight from one to the other. The upper arm's x goes from 110
  // degrees at 0.3 to 30 at 0.45. Move both edges together when retiming.
  const float strike = envelope(0.3f, 0.45f, 0.55f, 0.95f, t);
  auto arm = [&](Channel upper, Channel lower, bool right) {
    glm::vec3 u{110 * windup + 30 * strike, 0, -35 * windup + 10 * strike};
    glm::vec3 l{-50 * windup + 10 * strike, 0, 0};
    p[upper] = right ? mirrored(u) : u;
    p[lower] = right ? mirrored(l) : l;
  };
  // Side 0 passes both tests and moves both arms; it also makes the twist below zero, so the body
  // strikes straight ahead.
  if (side >= 0) arm(Channel::FrontUpperL, Channel::FrontLowerL, false);
  if (side <= 0) arm(Channel::FrontUpperR, Channel::FrontLowerR, true);
  const float twist = side * (-18 * windup + 25 * strike);
  p[Channel::Spine].y = twist * 0.5f;
  p[Channel::Chest].y = twist;
  p[Channel::Chest].x = 10 * windup - 12 * strike;
  p[Channel::Neck].x = 8 * windup - 12 * strike;
  // Turns back half of the chest's twist to keep the head nearer the target line.
  p[Channel::Head].y = -twist * 0.5f;
  p[Channel::Jaw].x = -(25 * strike);
  p.pelvisShift.y = -0.06f * strike;
  symmetric(p, Channel::HindUpperL, Channel::HindUpperR, {15 * strike, 0, 0});
  symmetric(p, Channel::HindLowerL, Channel::HindLowerR, {-25 * strike, 0, 0});
  p[Channel::Tail1].y = -twist * 0.6f;
  p[Channel::Tail2].y = -twist * 0.6f;
}
void claw1(float t, const ClipStyle&, Pose& p) { claw(t, p, 0); }
void claw2(float t, const ClipStyle&, Pose& p) { claw(t, p, -1); }
void claw3(float t, const ClipStyle&, Pose& p) { claw(t, p, 1); }

void fire(float t, const ClipStyle& s, Pose& p) {
  const float inhale = envelope(0.0f, 0.25f, 0.25f, 0.35f, t);
  const float breathe = envelope(0.25f, 0.35f, 0.85f, 1.0f, t);
  p[Channel::Chest].x = 8 * inhale - 4 * breathe;
  p[Channel::Neck].x = 18 * inhale - 0.5f * s.neckAngle * breathe;
  // The head lifts while the neck dips, and a nod of six waves per unit of phase is scaled by
  // breathe, so the shaking fades in and out with the flame.
  p[Channel::Head].x = 12 * inhale + 0.25f * s.neckAngle * breathe + 3 * breathe * wave(t * 6);
  p[Channel::Head].y = 5 * breathe * wave(t * 3);
  p[Channel::Jaw].x = -(40 * breathe);
  p.pelvisShift.y = -0.04f * breathe;
  symmetric(p, Channel::FrontUpperL, Channel::FrontUpperR, {30 * inhale, 0, 20 * breathe});
  p[Channel::Tail1].x = 10 * inhale;
}

// Head down to the ground; the jaw works `bites` times a cycle.
void feed(float t, const ClipStyle& s, Pose& p, float reach, float bites, float jaw) {
  p[Channel::Neck].x = -(s.neckAngle + reach);
  p[Channel::Head].x = -reach * 0.4f + 4 * wave(t * bites);
  p[Channel::Head].y = 4 * wave(t);
  p[Channel::Jaw].x = -(jaw * std::max(0.0f, wave(t * bites)));
  p[Channel::Chest].x = s.biped ? -12.0f : -6.0f;
  p.pelvisShift.y = s.biped ? -0.08f : -0.02f;
  symmetric(p, Channel::HindUpperL, Channel::HindUpperR, {s.biped ? 20.0f : 0.0f, 0, 0});
  symmetric(p, Channel::HindLowerL, Channel::HindLowerR, {s.biped ? -30.0f : 0.0f, 0, 0});
  if (!s.biped) symmetric(p, Channel::FrontUpperL, Channel::FrontUpperR, {12, 0, 4});
  tailSway(p, t, 6);
}
void eat(float t, const ClipStyle& s, Pose& p) { feed(t, s, p, 30, 2, 28); }
void drink(float t, const ClipStyle& s, Pose& p) { feed(t, s, p, 42, 4, 10); }

// Falling and going limp overlap between 0.5 and 0.6. Both ramps stay at 1 from t = 1 on, so the
// last pose is the body lying on its side and can be held.
void death(float t, const ClipStyle& s, Pose& p) {
  const float fall = smooth(0.0f, 0.6f, t);
  const float limp = smooth(0.5f, 1.0f, t);
  p[Channel::Pelvis].z = 82 * fall;
  p.pelvisShift.y = -(s.biped ? 0.62f : 0.55f) * fall;
  symmetric(p, Channel::HindUpperL, Channel::HindUpperR, {25 * fall, 0, 0});
  symmetric(p, Channel::HindLowerL, Channel::HindLowerR, {-10 * fall, 0, 0});
  symmetric(p, Channel::FrontUpperL, Channel::FrontUpperR, {30 * fall, 0, 0});
  // The brief upward toss of the neck is over by 0.5, just as the limp droop begins.
  p[Channel::Neck].x = -0.8f * s.neckAngle * limp + 15 * envelope(0.0f, 0.2f, 0.2f, 0.5f, t);
  p[Channel::Neck].y = 15 * limp;
  p[Channel::Head].x = -10 * limp;
  p[Channel::Jaw].x = -(22 * limp);
  p[Channel::Tail1].y = 12 * limp;
  p[Channel::Tail2].y = 8 * limp;
  symmetric(p, Channel::EarL, Channel::EarR, {0, 0, 25 * limp});
}

// Rearing back gives way to the roar between 0.25 and 0.35. The shaking of head and tail is scaled
// by loud, so both are still at the start and the end.
void roar(float t, const ClipStyle& s, Pose& p) {
  const float rear = envelope(0.0f, 0.2f, 0.25f, 0.35f, t);
  const float loud = envelope(0.25f, 0.35f, 0.8f, 1.0f, t);
  p[Channel::Spine].x = 10 * rear + 6 * loud;
  p[Channel::Chest].x = 6 * rear;
  p[Channel::Neck].x = 20 * rear + 0.35f * s.neckAngle * loud;
  p[Channel::Head].x = 18 * rear + 14 * loud;
  p[Channel::Head].y = 5 * loud * wave(t * 8);
  p[Channel::Jaw].x = -(10 * rear + 48 * loud);
  symmetric(p, Channel::FrontUpperL, Channel::FrontUpperR, {40 * loud, 0, 30 * loud});
  symmetric(p, Channel::FrontLowerL, Channel::FrontLowerR, {-20 * loud, 0, 0});
  p[Channel::Tail1].x = 12 * loud;
  p[Channel::Tail2].y = 8 * loud * wave(t * 2);
}

// An animal's strike: a biped pecks, a quadruped rears, lunges and bites.
void attack(float t, const ClipStyle& s, Pose& p) {
  const float gather = envelope(0.0f, 0.3f, 0.3f, 0.45f, t);
  const float lunge = envelope(0.3f, 0.45f, 0.6f, 1.0f, t);
  if (s.biped) {
    p[Channel::Neck].x = 25 * gather - 50 * lunge;
    p[Channel::Head].x = -20 * lunge;
    p[Channel::Jaw].x = -(25 * lunge);
    symmetric(p, Channel::FrontUpperL, Channel::FrontUpperR, {20 * gather, 0, -60 * gather - 30 * lunge});
    p.pelvisShift.y = 0.2f * lunge;
    // The biped strike is complete here; the channels below belong to the quadruped and would
    // overwrite the neck, head and forelimbs.
    return;
  }
  p[Channel::Spine].x = 14 * gather - 6 * lunge;
  p[Channel::Chest].x = 10 * gather;
  symmetric(p, Channel::FrontUpperL, Channel::FrontUpperR, {55 * gather + 20 * lunge, 0, 0});
  symmetric(p, Channel::FrontLowerL, Channel::FrontLowerR, {70 * gather, 0, 0});
  symmetric(p, Channel::HindUpperL, Channel::HindUpperR, {-15 * gather + 10 * lunge, 0, 0});
  p[Channel::Neck].x = 10 * gather - 0.6f * s.neckAngle * lunge;
  p[Channel::Head].x = -10 * gather + 10 * lunge;
  p[Channel::Jaw].x = -(35 * lunge);
  p.pelvisShift.y = 0.08f * gather - 0.05f * lunge;
  symmetric(p, Channel::EarL, Channel::EarR, {-30 * (gather + lunge), 0, 0});
}

void alert(float t, const ClipStyle& s, Pose& p) {
  p[Channel::Neck].x = 0.3f * s.neckAngle;
  p[Channel::Head].y = 20 * wave(t * 0.5f);
  symmetric(p, Channel::EarL, Channel::EarR, {-10, 0, -15});
  p.pelvisShift.y = -0.03f;
}

// Values are for the left wing and mirrored for the right. Only wing channels are written, leaving
// other bones under the same animator at rest.
void wingsFolded(float t, const ClipStyle&, Pose& p) {
  symmetric(p, Channel::WingL, Channel::WingR, {-14, 70, 12 + 1.5f * wave(t)});
  symmetric(p, Channel::WingTipL, Channel::WingTipR, {0, -155, 8});
}

void wingsBeat(float t, const ClipStyle&, Pose& p) {
  // At t = 0.25 the left wing's z is 8 - 42 = -34, raised; at 0.75 it is 50, lowered. The tips
  // follow 0.12 of a cycle later.
  symmetric(p, Channel::WingL, Channel::WingR, {6 * wave(t, 0.25f), 8 * wave(t, 0.25f), 8 - 42 * wave(t)});
  symmetric(p, Channel::WingTipL, Channel::WingTipR, {0, -10 * std::max(0.0f, wave(t, 0.5f)), -28 * wave(t, -0.12f)});
}

// Leaves the pose at rest on purpose: as a known name it makes evaluate() return true, while an
// unknown one returns false.
void still(float, const ClipStyle&, Pose&) {}
void doorOpen(float t, const ClipStyle&, Pose& p) { p[Channel::Door].y = 105 * smooth(0.0f, 1.0f, t); }

using ClipFn = void (*)(float, const ClipStyle&, Pose&);

// A clip can be played only if it is listed here. The keys are views of string literals, which
// live as long as the program; a key made from a temporary string would dangle.
const std::unordered_map<std::string_view, ClipFn>& library() {
  static const std::unordered_map<std::string_view, ClipFn> clips{
      {"idle", idle},           {"walk", walk},     {"run", run},       {"walk_back", walkBack},
      {"turn_left", turnLeft},  {"turn_right", turnRight},              {"jump", jump},
      {"takeoff", takeoff},     {"fly", fly},       {"land", land},     {"claw1", claw1},
      {"claw2", claw2},         {"claw3", claw3},   {"fire", fire},     {"eat", eat},
      {"drink", drink},         {"death", death},   {"roar", roar},     {"attack", attack},
      {"alert", alert},         {"wings_folded", wingsFolded},          {"wings_beat", wingsBeat},
      {"still", still},         {"door_open", doorOpen},
  };
  return clips;
}

}  // namespace

bool ProceduralClips::evaluate(std::string_view clip, float phase, const ClipStyle& style, Pose& out) {
  // Clearing comes first because clips write only some channels and use += on others; a reused
  // pose would leak the previous clip into this one. An unknown name therefore also leaves a rest
  // pose.
  out = Pose{};
  const auto& clips = library();
  const auto it = clips.find(clip);
  if (it == clips.end()) return false;
  it->second(phase, style, out);
  return true;
}

std::vector<std::string> ProceduralClips::names() {
  std::vector<std::string> out;
  for (const auto& [name, fn] : library()) out.emplace_back(name);
  // The map has no defined iteration order, so sorting keeps the list stable.
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace platform
