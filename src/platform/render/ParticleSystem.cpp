/*
 * Simulates an effect's particles in one vector: Play and update create them through emit, and
 * update moves, ages and erases them. awake writes a preset's numbers over the fields, so it has
 * to run before the first Play for that emission to have the preset's look. Stop only ends
 * emission, while onDisable also drops the particles. Random draws come from one generator with a
 * fixed seed, so the same calls and time steps repeat the same effect.
 */
#include "platform/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"

namespace platform {

bool ParticleSystem::applyPreset(const std::string& name) {
  // Each preset: rate, burst, life, speed, spread, size, end size, gravity, colours, blending.
  if (name == "fire") {
    looping = true; rate = 120; burst = 0; lifetime = 0.7f; speed = 9; spread = 0.18f; size = 0.35f; endSize = 1.6f;
    gravity = {0, 2.5f, 0}; startColor = {1.0f, 0.85f, 0.3f, 1}; endColor = {0.9f, 0.15f, 0.02f, 0}; additive = true;
  } else if (name == "wind") {
    looping = true; rate = 40; burst = 0; lifetime = 0.5f; speed = 14; spread = 0.6f; size = 0.08f; endSize = 0.05f;
    gravity = {0, 0, 0}; startColor = {1, 1, 1, 0.5f}; endColor = {1, 1, 1, 0}; additive = true;
  } else if (name == "fireworks") {
    looping = true; rate = 0; burst = 70; lifetime = 1.6f; speed = 9; spread = 1.0f; size = 0.28f; endSize = 0.08f;
    burstSpread = 6; gravity = {0, -3, 0}; startColor = {1.0f, 0.95f, 0.8f, 0.7f}; endColor = {1.0f, 0.5f, 0.3f, 0}; additive = true;
  } else if (name == "sparkle") {
    looping = true; rate = 12; burst = 0; lifetime = 0.8f; speed = 0.6f; spread = 1.0f; size = 0.18f; endSize = 0.0f;
    gravity = {0, 0.5f, 0}; startColor = {1.0f, 1.0f, 0.7f, 1}; endColor = {1.0f, 0.8f, 0.2f, 0}; additive = true;
  } else if (name == "hit") {
    looping = false; rate = 0; burst = 30; lifetime = 0.4f; speed = 6; spread = 1.0f; size = 0.2f; endSize = 0.05f;
    gravity = {0, -9.8f, 0}; startColor = {1.0f, 0.95f, 0.8f, 1}; endColor = {0.8f, 0.1f, 0.1f, 0}; additive = true;
  } else if (name == "smoke") {
    looping = true; rate = 20; burst = 0; lifetime = 2.5f; speed = 1.2f; spread = 0.3f; size = 0.6f; endSize = 2.2f;
    gravity = {0, 0.6f, 0}; startColor = {0.3f, 0.28f, 0.26f, 0.7f}; endColor = {0.5f, 0.5f, 0.5f, 0}; additive = false;
  } else {
    return false;
  }
  // Only the fireworks branch sets burstSpread, so the other presets clear what content or an
  // earlier preset left there.
  if (name != "fireworks") burstSpread = 0;
  // The factors apply to values just assigned above, so applying a preset twice does not compound:
  // fire at scale 2 has speed 18 both times. An unknown name has already returned with the fields
  // unchanged.
  speed *= scale;
  size *= scale;
  burstSpread *= scale;
  endSize *= scale;
  gravity *= scale;
  return true;
}

void ParticleSystem::awake() {
  if (!preset.empty() && !applyPreset(preset)) {
    log::warn("particle effect on \"{}\": unknown preset \"{}\"", gameObject().name(), preset);
  }
}

void ParticleSystem::onEnable() {
  if (playOnAwake) Play();
}

void ParticleSystem::onDisable() {
  playing_ = false;
  particles_.clear();
}

void ParticleSystem::Play() {
  playing_ = true;
  // Only the counters restart; particles still out stay, and a second Play adds to them.
  owed_ = 0;
  sinceBurst_ = 0;
  emitBurst();
  // A one-shot effect without a burst emits one lifetime's worth at once, and at least one
  // particle: rate 30 and lifetime 0.5 give 15.
  if (!looping && burst == 0) emit(std::max(1, static_cast<int>(rate * lifetime)));
}

void ParticleSystem::Stop() { playing_ = false; }

glm::vec3 ParticleSystem::particleCentre() const {
  if (particles_.empty()) return transform().position();
  glm::vec3 sum(0.0f);
  for (const Particle& p : particles_) sum += p.position;
  return sum / static_cast<float>(particles_.size());
}

float ParticleSystem::fullness() const {
  // A looping effect's full count is births per second times lifetime: about 84 for fire (120 *
  // 0.7), so 42 particles give 0.5. With rate 0, as in fireworks, the next line returns 1 while
  // any particle is out.
  const float full = looping ? rate * lifetime : static_cast<float>(std::max(burst, 1));
  if (full <= 0) return particles_.empty() ? 0.0f : 1.0f;
  return std::min(1.0f, static_cast<float>(particles_.size()) / full);
}

void ParticleSystem::emitBurst() {
  if (burst <= 0) return;
  // emit may add fewer than burst, so the new shell is whatever lies from this index to the end;
  // older shells keep their place and tint.
  const size_t first = particles_.size();
  emit(burst);
  if (burstSpread <= 0) return;
  // A shell somewhere above the object, in one bright colour.
  std::uniform_real_distribution<float> u(-1.0f, 1.0f);
  const glm::vec3 offset(u(rng_) * burstSpread, (1.0f + u(rng_)) * 0.5f * burstSpread, u(rng_) * burstSpread);
  static constexpr glm::vec4 kShells[] = {{1, 0.4f, 0.4f, 1}, {0.5f, 1, 0.5f, 1}, {0.5f, 0.7f, 1, 1}, {1, 1, 0.5f, 1}, {1, 0.5f, 1, 1}};
  // The draw's size is at most 1, so the index is at most 4.99 cut down to 4, the last of the five
  // colours.
  const glm::vec4 tint = kShells[static_cast<size_t>(std::abs(u(rng_)) * 4.99f)];
  for (size_t i = first; i < particles_.size(); ++i) {
    particles_[i].position += offset;
    particles_[i].tint = tint;
  }
}

void ParticleSystem::emit(int count) {
  const Transform& t = transform();
  const glm::vec3 origin = t.position();
  const glm::vec3 fwd = t.forward();
  std::uniform_real_distribution<float> u(-1.0f, 1.0f);
  // Particles beyond maxParticles are dropped, not queued: with 390 out and a limit of 400, a
  // burst of 30 adds 10.
  for (int i = 0; i < count && static_cast<int>(particles_.size()) < maxParticles; ++i) {
    glm::vec3 r(u(rng_), u(rng_), u(rng_));
    if (glm::dot(r, r) > 1e-6f) r = glm::normalize(r);
    // The tiny offset keeps normalize from getting a zero vector when the forward and random
    // directions cancel out.
    const glm::vec3 dir = glm::normalize(glm::mix(fwd, r, spread) + glm::vec3(1e-4f));
    const float s = speed * (0.6f + 0.4f * std::abs(u(rng_)));
    particles_.push_back({origin, dir * s, 0.0f, lifetime * (0.7f + 0.3f * std::abs(u(rng_))), size, glm::vec4(1.0f)});
  }
}

void ParticleSystem::update() {
  const float dt = time().deltaTime;
  for (Particle& p : particles_) {
    p.age += dt;
    p.velocity += gravity * dt;
    p.position += p.velocity * dt;
  }
  // Comes before the playing check, so a stopped effect still moves and loses its remaining
  // particles.
  std::erase_if(particles_, [](const Particle& p) { return p.age >= p.life; });
  if (!playing_) return;
  if (looping) {
    // Carries the fraction between frames: at rate 40 and 0.016 s a frame, 0.64 emits nothing,
    // then 1.28 emits one and keeps 0.28.
    owed_ += rate * dt;
    const int n = static_cast<int>(owed_);
    owed_ -= static_cast<float>(n);
    emit(n);
    // Looping bursts (fireworks): a new shell every half a particle life.
    sinceBurst_ += dt;
    if (burst > 0 && sinceBurst_ >= lifetime * 0.5f) {
      sinceBurst_ = 0;
      emitBurst();
    }
  } else if (particles_.empty()) {
    // A one-shot effect counts as playing until its last particle has expired.
    playing_ = false;
  }
}

}  // namespace platform
