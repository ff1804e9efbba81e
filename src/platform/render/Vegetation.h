#pragma once
// Trees, rocks and grass scattered over the scene's terrain, drawn instanced. The scatter is
// fixed by `seed` and the heightmap: trees on gentle slopes between the shore and the tree line,
// rocks anywhere above the water, grass on low meadows. Rocks and the trees' trunks are solids
// the follow cameras keep clear of; the trees' foliage is thinned where it stands between a
// camera and what it films (Renderer).

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Component.h"

namespace platform {

class Heightmap;

class Vegetation : public Component {
 public:
  enum class Kind : std::uint8_t { Pine, Broadleaf, Rock, Grass };
  Vegetation() { listAs<Vegetation>(); }
  struct Instance {
    glm::vec3 position;  // on the ground, metres
    float yaw;           // radians
    float scale;
    Kind kind;
  };

  static constexpr int kMaxCount = 50000;  // the most of one kind content may ask for
  int trees = 500;             // count aimed at (fewer where no ground suits)
  int rocks = 80;
  int grass = 2500;
  int seed = 1;
  float treeLine = 24;         // metres above the water where trees stop
  float maxTreeSlope = 0.45f;  // rise over run beyond which no tree stands
  float clearRadius = 14;      // metres around the origin (the home clearing) left bare of trees and rocks
  // More bare ground: (x, z, radius) in metres, circles where no tree or rock stands (grazing
  // plains). The scatter is drawn as without them and what falls inside is left out, so a
  // clearing moves no tree or rock elsewhere.
  std::vector<glm::vec3> clearings;

  // The scattered instances for the live terrain (computed on first use, again if it changes).
  [[nodiscard]] const std::vector<Instance>& instances() const;
  // A tree's solid core: its trunk, carried on up through the foliage to the top of the tree.
  struct Trunk {
    glm::vec3 base;  // on the ground, metres
    float radius;    // metres
    float height;    // metres above the base
  };

  // Rocks as spheres (centre xyz, radius w), for keeping cameras out of them.
  [[nodiscard]] const std::vector<glm::vec4>& obstacles() const;
  // Every tree's trunk, for the same.
  [[nodiscard]] const std::vector<Trunk>& trunks() const;
  // Trunks and rocks as scattered over `map`, whatever terrain is live: a scene being loaded,
  // whose terrain is not live yet, hands its solids to the navigation bake this way. Once that
  // terrain is live the scatter is not made again.
  struct Solids {
    const std::vector<Trunk>& trunks;
    const std::vector<glm::vec4>& rocks;
  };
  [[nodiscard]] Solids solidsOver(const std::shared_ptr<const Heightmap>& map) const;

 private:
  void scatter() const;
  void scatterOver(const std::shared_ptr<const Heightmap>& map) const;
  mutable std::weak_ptr<const Heightmap> scatteredFor_;
  mutable bool scattered_ = false;
  mutable std::vector<Instance> instances_;
  mutable std::vector<glm::vec4> obstacles_;
  mutable std::vector<Trunk> trunks_;
};

}  // namespace platform
