#pragma once
// An engine service (physics, navigation, rendering, audio, input...) plugged into the frame
// loop. Services are called in the order they were added, at the points named below; see
// World::runFrame for the whole order.
//
// The hooks are the frame's own: only the World calls them (a script calling a physics step or
// a render would break the frame's order). A service overrides them in its private part.
// Tests of the engine reach them through TestAccess (tests/support/TestAccess.h).

namespace platform {

class World;
class Scene;
class ScenePreparation;
struct TestAccess;

class Service {
 public:
  Service() = default;
  virtual ~Service() = default;
  Service(const Service&) = delete;
  Service& operator=(const Service&) = delete;

 private:
  friend class World;
  friend struct TestAccess;

  // Start of a frame, before anything else runs: poll input and window events.
  virtual void beginFrame(World& /*world*/) {}
  // After the behaviours' fixedUpdate of one physics step: step the simulation, report contacts.
  virtual void fixedStep(World& /*world*/, float /*dt*/) {}
  // After lateUpdate: follow cameras, audio listener, anything that reads final poses.
  virtual void lateFrame(World& /*world*/, float /*dt*/) {}
  // Draw the frame.
  virtual void render(World& /*world*/) {}
  // A scene is about to be torn down (its objects still exist), or has just gone live.
  virtual void sceneUnloading(World& /*world*/, Scene& /*scene*/) {}
  virtual void sceneActivated(World& /*world*/, Scene& /*scene*/) {}
  // A background load has built `scene` (staged: nothing in it is active yet); work for it may
  // be added to `preparation`, to run on the loading thread before the scene goes live.
  virtual void sceneStaged(World& /*world*/, Scene& /*scene*/, ScenePreparation& /*preparation*/) {}
};

}  // namespace platform
