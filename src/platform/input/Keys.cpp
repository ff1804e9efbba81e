/*
 * Turns keys and controller buttons into their text names and back. Both tables are indexed by
 * enum value, so naming is a plain array read, while the reverse is a linear search that ignores
 * case and casts the matching position back to the enum. The tables and the enums must therefore
 * keep the same order.
 */
#include "platform/input/Keys.h"

#include <array>
#include <cctype>

namespace platform {

namespace {

// In the order of the enums.
constexpr std::array<std::string_view, kKeyCount> kKeyNames = {
    "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P", "Q", "R", "S",
    "T", "U", "V", "W", "X", "Y", "Z",
    "0", "1", "2", "3", "4", "5", "6", "7", "8", "9",
    "Return", "Escape", "Space", "Tab", "Backspace", "Delete", "Insert", "Home", "End", "PageUp", "PageDown",
    "Left", "Right", "Up", "Down",
    "Left Shift", "Right Shift", "Left Ctrl", "Right Ctrl", "Left Alt", "Right Alt",
    "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12",
};

constexpr std::array<std::string_view, kPadButtonCount> kPadButtonNames = {
    "a", "b", "x", "y", "back", "guide", "start", "leftstick", "rightstick", "leftshoulder", "rightshoulder",
    "dpup", "dpdown", "dpleft", "dpright",
};

bool sameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    // std::tolower is undefined for negative values other than EOF, which a signed char holding a
    // byte above 127 would give, so both bytes go through unsigned char first.
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

template <class E, size_t N>
std::optional<E> lookUp(const std::array<std::string_view, N>& names, std::string_view name) {
  for (size_t i = 0; i < N; ++i) {
    // The position is the enum value: "return" matches entry 36, after 26 letters and 10 digits,
    // and 36 is Key::Return.
    if (sameIgnoringCase(names[i], name)) return static_cast<E>(i);
  }
  return std::nullopt;
}

}  // namespace

std::string_view keyName(Key key) { return kKeyNames[static_cast<size_t>(key)]; }
std::optional<Key> keyFromName(std::string_view name) { return lookUp<Key>(kKeyNames, name); }
std::string_view padButtonName(PadButton button) { return kPadButtonNames[static_cast<size_t>(button)]; }
std::optional<PadButton> padButtonFromName(std::string_view name) { return lookUp<PadButton>(kPadButtonNames, name); }

}  // namespace platform
