#pragma once

#include <cstdint>

namespace engine {

// Creation order of the objects of one kind, from 1; each kind counts on its own.
template <class Kind>
std::uint64_t NextSerialOf() {
  static std::uint64_t next = 0;
  return ++next;
}

}  // namespace engine
