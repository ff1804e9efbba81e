/*
 * On each physics step, points the object at the main camera's position, leaving its rotation as
 * it is without a camera.
 */
#include "creature/Lookat.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/TypeRegistry.h"
#include "platform/render/Camera.h"

void Lookat::fixedUpdate() {
  if (const platform::Camera* camera = platform::Camera::main(world())) {
    transform().lookAt(camera->gameObject().transform().position());
  }
}

void Lookat::Register(platform::TypeRegistry& registry) { registry.add<Lookat>("Lookat"); }
