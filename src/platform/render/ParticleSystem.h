#pragma once
// A particle effect: fire breath, wind streaks while flying, celebration fireworks, coin
// sparkle, hit sparks. Simulated on the CPU every frame (so scripts and tests see the same
// thing with or without a window), drawn by the renderer as camera-facing quads.
//
// Scripts play and stop it (`Play`, `Stop`); an effect with playOnAwake plays whenever its
// object is switched on (so showing a "WinParticals" object starts the fireworks). Stopping
// ends the emission; particles already out live their life out.

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Component.h"

namespace platform {

class ParticleSystem : public Component {
 public:
  ParticleSystem() { listAs<ParticleSystem>(); }
  struct Particle {
    glm::vec3 position;  // world, metres
    glm::vec3 velocity;  // metres per second
    float age;           // seconds
    float life;          // seconds
    float size;          // metres
    glm::vec4 tint;      // this particle's colour multiplier (fireworks shells differ)
  };

  // The look: "fire", "wind", "fireworks", "sparkle", "hit" or "smoke". When set, the numbers
  // below are that effect's values (applied when the object first wakes), scaled by `scale`;
  // empty: the numbers as given.
  std::string preset;
  float scale = 1;             // size and speed multiplier of a preset
  bool playOnAwake = true;
  bool looping = true;         // false: one burst of `burst` particles per Play
  float rate = 30;             // particles per second while playing
  int burst = 0;               // particles emitted at once on Play
  float burstSpread = 0;       // metres: each burst starts this far (at most) from the object, upwards
  float lifetime = 1.0f;       // seconds
  float speed = 2.0f;          // metres per second, along the object's forward
  float spread = 0.3f;         // 0 a straight jet, 1 every direction
  float size = 0.3f;           // metres at birth
  float endSize = 0.1f;        // metres at death
  glm::vec3 gravity{0.0f};     // metres per second squared
  glm::vec4 startColor{1, 1, 1, 1};
  glm::vec4 endColor{1, 1, 1, 0};
  bool additive = true;        // glowing (fire, sparks) rather than covering (smoke)
  int maxParticles = 400;
  // The light the effect casts on what is near while its particles are out (fire breath): its
  // strength at full emission (0: none), colour, and the metres it reaches from the particles'
  // midst. The renderer lights the scene with the strongest such effect in view.
  float light = 0;
  glm::vec3 lightColor{1.0f, 0.55f, 0.2f};
  float lightRange = 8;

  // Where the particles are on average, and the share of a full emission now out (0..1):
  // the light's place and its fade as the effect starts and dies.
  [[nodiscard]] glm::vec3 particleCentre() const;
  [[nodiscard]] float fullness() const;
  static constexpr int kMaxParticlesLimit = 20000;  // the most maxParticles or burst content may ask for
  static constexpr float kMaxRate = 20000;          // particles per second at most

  void Play();
  void Stop();
  [[nodiscard]] bool isPlaying() const { return playing_; }
  [[nodiscard]] bool isAlive() const { return playing_ || !particles_.empty(); }
  [[nodiscard]] const std::vector<Particle>& particles() const { return particles_; }
  // Sets the numbers above to a named effect's values; false for an unknown name.
  bool applyPreset(const std::string& name);

  void awake() override;
  void onEnable() override;
  void onDisable() override;
  void update() override;

 private:
  void emit(int count);
  void emitBurst();
  std::vector<Particle> particles_;
  bool playing_ = false;
  float owed_ = 0;        // fractional particles not yet emitted
  float sinceBurst_ = 0;  // seconds since the last burst
  std::minstd_rand rng_{12345u};
};

}  // namespace platform
