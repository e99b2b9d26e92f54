/*
 * Itanium ABI demangling that falls back to the input text on failure.
 */
#include "engine/core/Demangle.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace engine {

std::string Demangle(const char* mangled) {
  int status = 0;
  // The demangler allocates its result with malloc, hence free.
  std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                   std::free);
  return status == 0 && demangled ? demangled.get() : mangled;
}

}  // namespace engine
