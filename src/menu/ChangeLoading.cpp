/*
 * Gives the image on its own object a random picture on every enable.
 */
#include "menu/ChangeLoading.h"

#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"
#include "platform/ui/Widgets.h"

void ChangeLoading::onEnable() {
  auto* image = gameObject().getComponent<platform::Image>();
  // The draw below can give index 1, so with fewer than two pictures the image stays as it is.
  if (image == nullptr || LoadingImgs.size() < 2) return;
  image->setSprite(LoadingImgs[static_cast<size_t>(world().random().range(0, 2))]);
}

void ChangeLoading::Register(platform::TypeRegistry& registry) {
  registry.add<ChangeLoading>("ChangeLoading").field("LoadingImgs", &ChangeLoading::LoadingImgs);
}
