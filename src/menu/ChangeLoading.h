#pragma once
// A loading screen's picture: each time the screen is shown, one of the first two pictures of
// LoadingImgs, drawn at random, on the image of the same object.

#include <string>
#include <vector>

#include "platform/core/Component.h"

namespace platform {
class TypeRegistry;
}

class ChangeLoading : public platform::Behaviour {
 public:
  std::vector<std::string> LoadingImgs;  // picture names; at least two

  void onEnable() override;

  static void Register(platform::TypeRegistry& registry);
};
