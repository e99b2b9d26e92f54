#include "luabind/FastPath.h"

namespace luabind {

FastPathTable& FastPathTable::Global() {
  static FastPathTable table;
  return table;
}

FastMember& FastPathTable::Add(std::type_index type, const std::string& name) {
  FastMember& member = members_[{type, name}];
  member.name = name;
  return member;
}

const FastMember* FastPathTable::Find(std::type_index type, const std::string& name) const {
  auto it = members_.find({type, name});
  return it == members_.end() ? nullptr : &it->second;
}

}  // namespace luabind
