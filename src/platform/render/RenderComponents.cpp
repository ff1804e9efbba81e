/*
 * Ties the names used in content to component classes: one chain per type, pairing field names
 * with member pointers and, for some types, op names with methods. The strings are what content
 * refers to, so changing one breaks content that uses it, while renaming a C++ member only needs
 * its pointer updated here. Limits give the lowest and highest value for a number.
 */
#include "platform/render/RenderComponents.h"

#include "platform/core/TypeRegistry.h"
#include "platform/render/Billboard.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/MiniMap.h"
#include "platform/render/MiniMapItem.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Vegetation.h"
#include "platform/render/VirtualCamera.h"

namespace platform {

// Has to run before content naming these types is read.
void registerRenderComponents(TypeRegistry& registry) {
  // The mesh field is read by the FieldCodec specialisation in MeshRenderer.h, so content gives a
  // shape name and an unknown one throws FieldError.
  registry.add<MeshRenderer>("MeshRenderer").field("mesh", &MeshRenderer::mesh).field("tint", &MeshRenderer::tint);
  registry.add<Camera>("Camera")
      .field("fieldOfView", &Camera::fieldOfView)
      .field("nearClip", &Camera::nearClip)
      .field("farClip", &Camera::farClip);
  registry.add<VirtualCamera>("VirtualCamera")
      .field("follow", &VirtualCamera::follow)
      .field("lookAt", &VirtualCamera::lookAt)
      .field("priority", &VirtualCamera::priority)
      .field("followOffset", &VirtualCamera::followOffset)
      .field("lookAtOffset", &VirtualCamera::lookAtOffset)
      .field("damping", &VirtualCamera::damping)
      .field("fieldOfView", &VirtualCamera::fieldOfView)
      .field("blendSeconds", &VirtualCamera::blendSeconds)
      .field("avoidObstacles", &VirtualCamera::avoidObstacles)
      .field("clearance", &VirtualCamera::clearance);
  // range has no limits here; the minimap's drawing raises it to at least 1 metre, because it
  // divides by it.
  registry.add<MiniMap>("MiniMap")
      .field("target", &MiniMap::target)
      .field("range", &MiniMap::range)
      .field("screenSize", &MiniMap::screenSize)
      .field("margin", &MiniMap::margin)
      .field("rightCorner", &MiniMap::rightCorner);
  // Both ops share one removed flag, so once either has run, the other does nothing.
  registry.add<MiniMapItem>("MiniMapItem")
      .field("color", &MiniMapItem::color)
      .field("size", &MiniMapItem::size)
      .op("Remove", &MiniMapItem::Remove)
      .op("RemoveImmediate", &MiniMapItem::RemoveImmediate);
  // A preset overwrites the emission, motion and colour fields in awake, but maxParticles,
  // playOnAwake and the three light fields keep their content values. The limited fields govern
  // how many particles are created and simulated.
  registry.add<ParticleSystem>("ParticleSystem")
      .field("preset", &ParticleSystem::preset)
      .field("scale", &ParticleSystem::scale)
      .field("playOnAwake", &ParticleSystem::playOnAwake)
      .field("looping", &ParticleSystem::looping)
      .field("rate", &ParticleSystem::rate, Limits<float>{0, ParticleSystem::kMaxRate})
      .field("burst", &ParticleSystem::burst, Limits<int>{0, ParticleSystem::kMaxParticlesLimit})
      .field("burstSpread", &ParticleSystem::burstSpread)
      .field("lifetime", &ParticleSystem::lifetime)
      .field("speed", &ParticleSystem::speed)
      .field("spread", &ParticleSystem::spread)
      .field("size", &ParticleSystem::size)
      .field("endSize", &ParticleSystem::endSize)
      .field("gravity", &ParticleSystem::gravity)
      .field("startColor", &ParticleSystem::startColor)
      .field("endColor", &ParticleSystem::endColor)
      .field("additive", &ParticleSystem::additive)
      .field("maxParticles", &ParticleSystem::maxParticles, Limits<int>{0, ParticleSystem::kMaxParticlesLimit})
      .field("light", &ParticleSystem::light)
      .field("lightColor", &ParticleSystem::lightColor)
      .field("lightRange", &ParticleSystem::lightRange)
      .op("Play", &ParticleSystem::Play)
      .op("Stop", &ParticleSystem::Stop);
  // fill takes any number here and is clamped when drawn, so 1.5 shows a full bar. A width of zero
  // leaves the label without a bar.
  registry.add<Billboard>("Billboard")
      .field("offset", &Billboard::offset)
      .field("size", &Billboard::size)
      .field("fill", &Billboard::fill)
      .field("color", &Billboard::color)
      .field("backColor", &Billboard::backColor)
      .field("maxDistance", &Billboard::maxDistance)
      .field("label", &Billboard::label)
      .field("labelHeight", &Billboard::labelHeight)
      .field("labelColor", &Billboard::labelColor);
  // The limit applies to each of the three counts separately, so together they may reach three
  // times kMaxCount.
  registry.add<Vegetation>("Vegetation")
      .field("trees", &Vegetation::trees, Limits<int>{0, Vegetation::kMaxCount})
      .field("rocks", &Vegetation::rocks, Limits<int>{0, Vegetation::kMaxCount})
      .field("grass", &Vegetation::grass, Limits<int>{0, Vegetation::kMaxCount})
      .field("seed", &Vegetation::seed)
      .field("treeLine", &Vegetation::treeLine)
      .field("maxTreeSlope", &Vegetation::maxTreeSlope)
      .field("clearRadius", &Vegetation::clearRadius)
      .field("clearings", &Vegetation::clearings);
}

}  // namespace platform
