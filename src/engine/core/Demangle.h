// The readable C++ name of a type, for reports, error texts and the generated Lua reference.
#pragma once

#include <string>

namespace engine {

// "sprout::Painter" for the mangled name of sprout::Painter; the mangled name when it cannot be read.
std::string Demangle(const char* mangled);

}  // namespace engine
