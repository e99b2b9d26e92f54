// The argument types of a messenger event's handlers. One event name holds handlers of one
// signature; the name of a signature appears in the messenger's error texts and printed table.
#pragma once

#include <string>
#include <typeindex>
#include <vector>

#include "engine/core/Value.h"

namespace sprout {

struct MessengerSignature {
  std::vector<std::type_index> types;

  template <class... A>
  static MessengerSignature Of() {
    return {{std::type_index(typeid(std::decay_t<A>))...}};
  }
  // From script type names ("string", "int", "float", "bool", "Vector3" ...); throws
  // engine::ArgumentError on an unknown name.
  static MessengerSignature FromNames(const std::vector<std::string>& names);

  // "Callback" for no arguments, else "Callback<string,int>".
  std::string Name() const;
  // Whether script values (from a script's dispatch) fit these types.
  bool Accepts(const engine::ValueList& args) const;

  bool operator==(const MessengerSignature&) const = default;
};

}  // namespace sprout
