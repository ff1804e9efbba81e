#pragma once
// A number as the menu's labels show it: the shortest decimal form that reads back as the same
// float, with no fraction part for whole numbers (12.5 → "12.5", 2 → "2", 0.5 → "0.5").

#include <charconv>
#include <string>

inline std::string decimalText(float value) {
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}
