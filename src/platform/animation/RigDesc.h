#pragma once
// The description of a procedural creature, read from content/creatures/<name>.rig.json:
// its build (biped, quadruped, or a hinged prop such as a door), size, body proportions,
// colours, horns, ears, wings and gait. Lengths are metres at size 1; `size` scales the whole
// creature. A description may start from another one ("base": "emberback") and change only
// what differs (a mate, a cub).

#include <string>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include "platform/animation/ProceduralClips.h"

namespace platform {

struct RigDesc {
  enum class Kind { Biped, Quadruped, Door };

  std::string name;
  Kind kind = Kind::Biped;
  float size = 1;

  // Colours, RGBA 0..1 (content: "#rrggbb").
  glm::vec4 body{0.6f, 0.3f, 0.2f, 1}, belly{0.8f, 0.7f, 0.5f, 1}, accent{0.3f, 0.15f, 0.1f, 1};
  glm::vec4 horn{0.9f, 0.85f, 0.7f, 1}, wing{0.5f, 0.2f, 0.15f, 1}, eye{0.95f, 0.8f, 0.1f, 1};

  glm::vec3 torso{1.6f, 0.8f, 0.8f};  // length, width, height
  float legLength = 1.0f, legThickness = 0.22f, footLength = 0.3f;
  float frontLegLength = 1.0f;        // quadrupeds' forelegs
  float armLength = 0.5f, armThickness = 0.1f;
  std::string armStyle = "claw";      // claw, wing (a bird's folded wing), none
  float neckLength = 0.7f, neckThickness = 0.3f, neckAngle = 35;  // degrees above the body line
  glm::vec3 head{0.6f, 0.4f, 0.35f};  // length, width, height
  float snout = 0.45f;                // share of the head's length that is muzzle
  float tailLength = 1.5f, tailThickness = 0.3f;
  std::string horns = "none";         // none, swept, straight, nose, curled, antlers, tusks, crown
  float hornLength = 0.4f;
  int hornCount = 2;
  std::string ears = "none";          // none, pointed, long, round, floppy
  float earLength = 0.15f;
  float wingSpan = 0, wingChord = 0.9f;  // span 0: no wings
  int spikes = 0;                     // along the back and tail
  float spikeSize = 0.15f;
  float mane = 0;                     // radius of a mane around the neck, 0: none
  float beak = 0, comb = 0;           // a bird's beak length and comb height
  ClipStyle style;                    // gait: stride, hop

  // Reads a description; `where` names the file in messages. Throws SceneError. Keys missing
  // from the JSON keep the defaults above.
  static RigDesc fromJson(const nlohmann::json& json, const std::string& where);
  // content/creatures/<name>.rig.json with its bases merged in. Throws SceneError.
  static nlohmann::json readMerged(const std::string& contentDir, const std::string& name, int depth = 0);
};

}  // namespace platform
