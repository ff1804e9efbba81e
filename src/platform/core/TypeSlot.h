#pragma once
// A small whole number per C++ type, handed out on first use: the index by which a World keeps
// its services and its lists of enabled components, so looking one up is an index, not a scan.

#include <cstddef>

namespace platform::detail {

std::size_t nextTypeSlot();

template <class T>
std::size_t typeSlot() {
  static const std::size_t slot = nextTypeSlot();
  return slot;
}

}  // namespace platform::detail
