#pragma once
// Shows the player's chosen avatar picture on a screen other than the avatar panel.

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/ui/Widgets.h"

namespace platform {
class TypeRegistry;
}

class AvatarLoader : public platform::Behaviour {
 public:
  std::vector<std::string> Avatars;            // the same set, in the same order, as AvatarsSel's
  platform::Ref<platform::Image> ProfileImage;

  void start() override;

  static void Register(platform::TypeRegistry& registry);
};
