// Scripts cannot reach the frame's own operations: the services' frame hooks, the world's
// lifecycle steps, scene switching, the physics world's component hooks and navigation baking
// are private to the engine. A call from a script to any of them would run a piece of the frame
// out of its order. Checked at compile time: each line below fails to build once one of them is
// public again (a service that overrides a hook in its public part, say).

#include <gtest/gtest.h>

#include <memory>

#include "platform/audio/AudioService.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/World.h"
#include "platform/input/InputService.h"
#include "platform/navigation/NavigationService.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics2d/Physics2D.h"
#include "platform/render/CameraBrain.h"
#include "platform/render/Display.h"
#include "platform/render/Renderer.h"
#include "platform/services/ScriptThreadQueue.h"
#include "platform/ui/UiService.h"

namespace {

using namespace platform;

template <class S>
concept CallableFrameHook = requires(S& s, World& w, Scene& scene) { s.beginFrame(w); } ||
                            requires(S& s, World& w) { s.fixedStep(w, 0.02f); } ||
                            requires(S& s, World& w) { s.lateFrame(w, 0.02f); } ||
                            requires(S& s, World& w) { s.render(w); } ||
                            requires(S& s, World& w, Scene& scene) { s.sceneUnloading(w, scene); } ||
                            requires(S& s, World& w, Scene& scene) { s.sceneActivated(w, scene); };

static_assert(!CallableFrameHook<Service>);
static_assert(!CallableFrameHook<ScriptThreadQueue>);
static_assert(!CallableFrameHook<InputService>);
static_assert(!CallableFrameHook<UiService>);
static_assert(!CallableFrameHook<PhysicsWorld>);
static_assert(!CallableFrameHook<Physics2D>);
static_assert(!CallableFrameHook<NavigationService>);
static_assert(!CallableFrameHook<Display>);
static_assert(!CallableFrameHook<CameraBrain>);
static_assert(!CallableFrameHook<Renderer>);
static_assert(!CallableFrameHook<AudioService>);

template <class W>
concept CallableLifecycleStep =
    requires(W& w) { w.processDestroys(); } || requires(W& w) { w.flushStarts(); } ||
    requires(W& w, std::unique_ptr<Scene> s) { w.activateScene(std::move(s)); } ||
    requires(W& w, Component& c) { w.refresh(c); } || requires(W& w, GameObject& o) { w.activateTree(o); } ||
    requires(W& w, GameObject& o) { w.deactivateTree(o); } || requires(W& w, Component& c) { w.componentAttached(c); } ||
    requires(W& w, GameObject& o, const Contact& c) { w.sendContact(o, World::ContactKind::TriggerEnter, c); };
static_assert(!CallableLifecycleStep<World>);

template <class M>
concept CallableSceneSwitch = requires(M& m) { m.update(); } || requires(M& m) { m.activateIfReady(); } ||
                              requires(M& m, const Prefab& p) { m.buildPrefab(p); };
static_assert(!CallableSceneSwitch<SceneManager>);

template <class P>
concept CallableBodySync = requires(P& p) { p.sync(); } || requires(P& p, Collider& c) { p.colliderEnabled(c); } ||
                           requires(P& p, Rigidbody& b) { p.bodyEnabled(b); } ||
                           requires(P& p, Rigidbody& b) { p.setBodyVelocity(b, glm::vec3(0)); };
static_assert(!CallableBodySync<PhysicsWorld>);

template <class N>
concept CallableBake = requires(N& n, World& w) { n.bake(w); } || requires(N& n) { n.clear(); } ||
                       requires(N& n) { n.obstaclesChanged(); };
static_assert(!CallableBake<NavigationService>);

template <class D>
concept CallablePresent = requires(D& d) { d.finishFrame(); };
static_assert(!CallablePresent<Display>);

// What scripts do use stays reachable (the checks above are not vacuous).
static_assert(requires(World& w) { w.runFrame(0.02); });
static_assert(requires(InputService& i) { i.getAxis("Vertical"); });
static_assert(requires(PhysicsWorld& p, RaycastHit& hit) { p.raycast(glm::vec3(0), glm::vec3(0, -1, 0), 1.0f, hit); });

}  // namespace

TEST(EngineSeal, FrameOperationsAreOutOfScriptsReach) { SUCCEED() << "checked at compile time"; }
