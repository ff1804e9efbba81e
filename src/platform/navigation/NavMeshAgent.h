#pragma once
// A path-following mover on the navigation mesh. Give it a destination and it walks its object
// there round obstacles and other agents, at `speed`, turning to face where it goes and keeping
// its feet on the terrain. Stop it and it stands (its velocity reads zero); resume it and it
// goes on to the same destination. Switching the agent (or its object) off takes it out of
// the crowd; switching it on puts it back where its object now stands.
//
// The crowd moves in the physics step, after the behaviours' fixedUpdate: a destination set in
// fixedUpdate is followed in that same step. An object with a kinematic Rigidbody is moved
// through the body, so physics sees the motion; otherwise its transform is moved.
//
// An agent that `followsObject` never moves its object: it stands in the crowd wherever its
// object is (a creature moved by physics and its player), so the other agents steer round it.
// It leaves the crowd while its object is more than its height above the ground (flying) and
// rejoins when it comes down.
//
// Lengths in metres, speeds in metres per second, angles in degrees.

#include <glm/glm.hpp>

#include "platform/core/Component.h"

namespace platform {

class NavigationService;
class TypeRegistry;

class NavMeshAgent : public Component {
 public:
  // Walks to the nearest reachable point of the mesh to target. False, and the agent stands
  // where it is, when no point of the mesh is near enough to the target.
  bool setDestination(const glm::vec3& target);
  // The destination asked for last (as given, not as resolved on the mesh).
  [[nodiscard]] glm::vec3 destination() const { return destination_; }

  [[nodiscard]] float speed() const { return speed_; }
  void setSpeed(float metresPerSecond);

  // Stopped: stands still, keeping its destination. Resuming goes on towards it.
  [[nodiscard]] bool isStopped() const { return stopped_; }
  void setStopped(bool stopped);
  void stop() { setStopped(true); }
  void resume() { setStopped(false); }

  // Current velocity, metres per second; zero while stopped, arrived or off the mesh.
  [[nodiscard]] glm::vec3 velocity() const;

  // Path distance left to the destination, metres (straight-line beyond the few corners
  // planned ahead); 0 with no destination.
  [[nodiscard]] float remainingDistance() const;
  // Following a path to a destination it has not reached yet.
  [[nodiscard]] bool hasPath() const;
  // The path to the latest destination is still being searched.
  [[nodiscard]] bool pathPending() const;
  // In the crowd, standing on the mesh.
  [[nodiscard]] bool isOnNavMesh() const { return crowdIndex_ >= 0; }
  // Moves object and agent to the mesh point nearest to position; false when there is none.
  bool warp(const glm::vec3& position);

  [[nodiscard]] float radius() const { return radius_; }
  void setRadius(float metres);
  [[nodiscard]] float height() const { return height_; }
  void setHeight(float metres);
  [[nodiscard]] float stoppingDistance() const { return stoppingDistance_; }
  void setStoppingDistance(float metres) { stoppingDistance_ = metres; }
  [[nodiscard]] float acceleration() const { return acceleration_; }
  void setAcceleration(float metresPerSecondSquared);
  [[nodiscard]] float angularSpeed() const { return angularSpeed_; }
  void setAngularSpeed(float degreesPerSecond) { angularSpeed_ = degreesPerSecond; }

  void onEnable() override;
  void onDisable() override;

  bool followsObject = false;  // stands where its object is; others go round it

  static void Register(TypeRegistry& registry);

 private:
  friend class NavigationService;

  void paramsChanged();

  float speed_ = 3.5f;
  float acceleration_ = 8.0f;     // metres per second²
  float angularSpeed_ = 360.0f;   // degrees per second the facing turns; 0 turns at once
  float radius_ = 0.5f;
  float height_ = 2.0f;
  float stoppingDistance_ = 0.0f;  // arrives when this close to the destination

  glm::vec3 destination_{0.0f};
  glm::vec3 planned_{0.0f};       // the destination the current path was planned for
  glm::vec3 target_{0.0f};        // that destination resolved onto the mesh
  bool hasDestination_ = false;
  bool stopped_ = false;
  bool arrived_ = false;
  NavigationService* service_ = nullptr;  // set while attached
  int crowdIndex_ = -1;                   // slot in the crowd, -1 when not in it
  glm::vec3 placed_{0.0f};                // where the agent last put its object
};

}  // namespace platform
