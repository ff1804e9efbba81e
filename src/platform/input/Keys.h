#pragma once
// The engine's names for keyboard keys and game-controller buttons: what scripts, the UI's
// shortcuts and the scripted player use. The input service turns SDL's codes into these; no
// SDL type leaves src/platform/input.
//
// Content names them by text, the names the game has always used (SDL's own key and button
// names, compared without regard to case): keys "A".."Z", "0".."9", "Return", "Escape",
// "Space", "Tab", "Backspace", "Delete", "Insert", "Home", "End", "PageUp", "PageDown", "Left",
// "Right", "Up", "Down", "Left Shift", "Right Shift", "Left Ctrl", "Right Ctrl", "Left Alt",
// "Right Alt", "F1".."F12"; controller buttons "a", "b", "x", "y", "back", "guide", "start",
// "leftstick", "rightstick", "leftshoulder", "rightshoulder", "dpup", "dpdown", "dpleft",
// "dpright".

#include <cstdint>
#include <optional>
#include <string_view>

namespace platform {

enum class Key : std::uint8_t {
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Num0, Num1, Num2, Num3, Num4, Num5, Num6, Num7, Num8, Num9,
  Return, Escape, Space, Tab, Backspace, Delete, Insert, Home, End, PageUp, PageDown,
  Left, Right, Up, Down,
  LeftShift, RightShift, LeftCtrl, RightCtrl, LeftAlt, RightAlt,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
};
inline constexpr int kKeyCount = static_cast<int>(Key::F12) + 1;

enum class PadButton : std::uint8_t {
  A, B, X, Y, Back, Guide, Start, LeftStick, RightStick, LeftShoulder, RightShoulder,
  DpadUp, DpadDown, DpadLeft, DpadRight,
};
inline constexpr int kPadButtonCount = static_cast<int>(PadButton::DpadRight) + 1;

// The content name of a key ("Return", "J", "1", "F5") and back; no value for an unknown name.
[[nodiscard]] std::string_view keyName(Key key);
[[nodiscard]] std::optional<Key> keyFromName(std::string_view name);
// The content name of a controller button ("a", "start") and back.
[[nodiscard]] std::string_view padButtonName(PadButton button);
[[nodiscard]] std::optional<PadButton> padButtonFromName(std::string_view name);

}  // namespace platform
