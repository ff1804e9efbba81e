#pragma once
// Where the game is heard from: the ears of spatial sounds. Put one on the main camera; the audio
// service places OpenAL's listener at the first enabled one, each frame after the cameras have
// moved. With none, the listener stays at the origin facing −Z.

#include "platform/core/Component.h"

namespace platform {

class AudioListener : public Component {
 public:
  void onEnable() override;
  void onDisable() override;
};

}  // namespace platform
