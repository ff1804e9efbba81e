/*
 * Keeps one agent's wishes (destination, speed, size, stopped or not) and passes changes on to the
 * navigation service, which does the path search and the crowd work. Enabling attaches the agent
 * and disabling detaches it; while service_ is null, setters only record their values and queries
 * fall back to simple answers. hasDestination_, arrived_ and stopped_ together decide whether a
 * change asks for a new path.
 */
#include "platform/navigation/NavMeshAgent.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"
#include "platform/navigation/NavigationService.h"

namespace platform {

namespace {
constexpr float kRetargetTolerance = 0.25f;  // metres a destination may move before a new path
}

bool NavMeshAgent::setDestination(const glm::vec3& target) {
  // Scripts re-aim every physics step at a slowly moving point: keep the path already planned
  // while the destination stays within a hand's breadth of the one it was planned for.
  const bool sameTarget = hasDestination_ && !arrived_ && glm::distance(target, planned_) < kRetargetTolerance;
  // The latest target is recorded even when the path is kept, but planned_ stays put, so small
  // moves add up. With a path planned for x = 0, targets at 0.1 and 0.2 keep it, and one at 0.3
  // asks for a new path.
  destination_ = target;
  if (sameTarget) return true;
  hasDestination_ = true;
  arrived_ = false;
  planned_ = target;
  if (service_ == nullptr) return true;  // planned when the agent joins a crowd
  if (stopped_) {
    // Planned on resume; a destination with no ground near it is dropped now.
    glm::vec3 onMesh;
    // Without a mesh the target cannot be tested yet, so the destination is kept.
    if (service_->hasMesh() && !service_->resolve(target, onMesh)) hasDestination_ = false;
    return hasDestination_;
  }
  return service_->requestMove(*this);
}

void NavMeshAgent::setSpeed(float metresPerSecond) {
  if (metresPerSecond == speed_) return;
  speed_ = std::max(0.0f, metresPerSecond);
  paramsChanged();
}

void NavMeshAgent::setStopped(bool stopped) {
  if (stopped == stopped_) return;
  stopped_ = stopped;
  if (service_ == nullptr) return;
  if (stopped_) {
    service_->hold(*this);
  } else if (hasDestination_ && !arrived_) {
    // The path is asked for again from where the agent now stands, which also covers a destination
    // given while it was stopped.
    service_->requestMove(*this);
  } else {
    // There is nowhere left to go, so only the parameters are sent again.
    service_->pushParams(*this);
  }
}

glm::vec3 NavMeshAgent::velocity() const {
  return service_ != nullptr ? service_->velocityOf(*this) : glm::vec3(0.0f);
}

float NavMeshAgent::remainingDistance() const {
  if (!hasDestination_) return 0.0f;
  // Without the service there is no path to measure, so this is the straight line to the
  // destination as it was given.
  return service_ != nullptr ? service_->remainingOf(*this) : glm::distance(transform().position(), destination_);
}

bool NavMeshAgent::hasPath() const { return hasDestination_ && !arrived_ && isOnNavMesh() && !pathPending(); }

bool NavMeshAgent::pathPending() const { return service_ != nullptr && service_->pendingOf(*this); }

bool NavMeshAgent::warp(const glm::vec3& position) {
  if (service_ == nullptr) return false;
  glm::vec3 onMesh;
  if (!service_->resolve(position, onMesh)) return false;
  // The agent leaves the crowd before its object moves and joins again afterwards, so it re-enters
  // at the new place. The mesh point was looked up first, so a failed lookup changes nothing.
  service_->leave(*this);
  transform().setPosition(onMesh);
  service_->join(*this);
  return isOnNavMesh();
}

void NavMeshAgent::setRadius(float metres) {
  // The lower limit keeps the radius above zero, since the crowd's query ranges are multiples of
  // it.
  radius_ = std::max(0.01f, metres);
  paramsChanged();
}

void NavMeshAgent::setHeight(float metres) {
  height_ = std::max(0.01f, metres);
  paramsChanged();
}

void NavMeshAgent::setAcceleration(float metresPerSecondSquared) {
  acceleration_ = std::max(0.0f, metresPerSecondSquared);
  paramsChanged();
}

void NavMeshAgent::paramsChanged() {
  if (service_ != nullptr) service_->pushParams(*this);
}

void NavMeshAgent::onEnable() {
  auto* service = world().service<NavigationService>();
  if (service == nullptr) {
    log::warn("object \"{}\": a navigation agent needs the navigation service; it stays where it is", gameObject().name());
    return;
  }
  service->attach(*this);
}

void NavMeshAgent::onDisable() {
  if (service_ != nullptr) service_->detach(*this);
}

void NavMeshAgent::Register(TypeRegistry& registry) {
  registry.add<NavMeshAgent>("NavMeshAgent")
      .field("speed", &NavMeshAgent::speed_)
      .field("acceleration", &NavMeshAgent::acceleration_)
      .field("angularSpeed", &NavMeshAgent::angularSpeed_)
      .field("radius", &NavMeshAgent::radius_)
      .field("height", &NavMeshAgent::height_)
      .field("stoppingDistance", &NavMeshAgent::stoppingDistance_)
      .field("isStopped", &NavMeshAgent::stopped_)
      .field("followsObject", &NavMeshAgent::followsObject);
}

}  // namespace platform
