#pragma once
// Internal to src/platform/input: SDL's key codes and controller buttons beside the engine's
// names (Keys.h). Scripts and tests of scripts never include this.

#include <SDL.h>

#include <optional>

#include "platform/input/Keys.h"

namespace platform::detail {

// The engine's key for an SDL key code; none for a key the engine does not name.
[[nodiscard]] std::optional<Key> keyFromSdl(SDL_Keycode code);
[[nodiscard]] SDL_Keycode sdlKeycode(Key key);
[[nodiscard]] std::optional<PadButton> padButtonFromSdl(int button);  // an SDL_GameControllerButton
[[nodiscard]] SDL_GameControllerButton sdlPadButton(PadButton button);

}  // namespace platform::detail
