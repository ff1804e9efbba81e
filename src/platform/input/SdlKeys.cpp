/*
 * Translates between SDL's codes and the engine's enums in both directions. Letters and digits are
 * converted by arithmetic, because SDL's codes for them are consecutive. The remaining keys and
 * the controller buttons go through tables in enum order, read by index one way and searched the
 * other. Codes outside these sets give no value.
 */
#include "platform/input/SdlKeys.h"

#include <array>

namespace platform::detail {

namespace {

// The SDL code of every key after the letters and digits, in the order of the enum.
constexpr std::array<SDL_Keycode, kKeyCount - static_cast<int>(Key::Return)> kNamedKeys = {
    SDLK_RETURN, SDLK_ESCAPE, SDLK_SPACE, SDLK_TAB, SDLK_BACKSPACE, SDLK_DELETE, SDLK_INSERT, SDLK_HOME,
    SDLK_END, SDLK_PAGEUP, SDLK_PAGEDOWN,
    SDLK_LEFT, SDLK_RIGHT, SDLK_UP, SDLK_DOWN,
    SDLK_LSHIFT, SDLK_RSHIFT, SDLK_LCTRL, SDLK_RCTRL, SDLK_LALT, SDLK_RALT,
    SDLK_F1, SDLK_F2, SDLK_F3, SDLK_F4, SDLK_F5, SDLK_F6, SDLK_F7, SDLK_F8, SDLK_F9, SDLK_F10, SDLK_F11, SDLK_F12,
};

// SDL's controller buttons, in the order of the enum.
constexpr std::array<SDL_GameControllerButton, kPadButtonCount> kPadButtons = {
    SDL_CONTROLLER_BUTTON_A, SDL_CONTROLLER_BUTTON_B, SDL_CONTROLLER_BUTTON_X, SDL_CONTROLLER_BUTTON_Y,
    SDL_CONTROLLER_BUTTON_BACK, SDL_CONTROLLER_BUTTON_GUIDE, SDL_CONTROLLER_BUTTON_START,
    SDL_CONTROLLER_BUTTON_LEFTSTICK, SDL_CONTROLLER_BUTTON_RIGHTSTICK, SDL_CONTROLLER_BUTTON_LEFTSHOULDER,
    SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, SDL_CONTROLLER_BUTTON_DPAD_UP, SDL_CONTROLLER_BUTTON_DPAD_DOWN,
    SDL_CONTROLLER_BUTTON_DPAD_LEFT, SDL_CONTROLLER_BUTTON_DPAD_RIGHT,
};

constexpr int kLetters = 26;
constexpr int kDigits = 10;
// The arithmetic below relies on the enum holding 26 letters, then 10 digits, then Return; moving
// those boundaries stops the build here.
static_assert(static_cast<int>(Key::Num0) == kLetters && static_cast<int>(Key::Return) == kLetters + kDigits);

}  // namespace

std::optional<Key> keyFromSdl(SDL_Keycode code) {
  if (code >= SDLK_a && code <= SDLK_z) return static_cast<Key>(code - SDLK_a);
  // SDLK_7 gives 26 + 7 = 33, which is Key::Num7.
  if (code >= SDLK_0 && code <= SDLK_9) return static_cast<Key>(kLetters + (code - SDLK_0));
  for (size_t i = 0; i < kNamedKeys.size(); ++i) {
    if (kNamedKeys[i] == code) return static_cast<Key>(static_cast<size_t>(Key::Return) + i);
  }
  return std::nullopt;
}

SDL_Keycode sdlKeycode(Key key) {
  const int k = static_cast<int>(key);
  if (k < kLetters) return SDLK_a + k;
  if (k < kLetters + kDigits) return SDLK_0 + (k - kLetters);
  // Key::Tab is 39 and Key::Return is 36, so Tab reads entry 3.
  return kNamedKeys[static_cast<size_t>(k - static_cast<int>(Key::Return))];
}

// Takes a plain int, so a number that matches no entry, such as SDL_CONTROLLER_BUTTON_INVALID,
// gives no value instead of a wrong button.
std::optional<PadButton> padButtonFromSdl(int button) {
  for (size_t i = 0; i < kPadButtons.size(); ++i) {
    if (kPadButtons[i] == button) return static_cast<PadButton>(i);
  }
  return std::nullopt;
}

SDL_GameControllerButton sdlPadButton(PadButton button) { return kPadButtons[static_cast<size_t>(button)]; }

}  // namespace platform::detail
