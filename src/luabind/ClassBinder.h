// Makes every class and enum of a reflection registry visible in a Lua state under its script
// name: dotted names become nested tables ("PimoUtils.ResManager" -> PimoUtils.ResManager).
#pragma once

#include "engine/reflect/Registry.h"
#include "luabind/BindingContext.h"

namespace luabind {

class ClassBinder {
 public:
  ClassBinder(lua_State* L, BindingContext& context) : L_(L), context_(context) {}

  void BindAll(const engine::Registry& registry);

  // Leaves the table at the dotted path on the stack, creating missing levels.
  static void PushTablePath(lua_State* L, const std::string& dottedName);

 private:
  void createClasses(const engine::Registry& registry);
  void bindInstanceMetatable(BoundClass& cls);
  void bindClassTable(const BoundClass& cls);
  void bindEnum(const engine::EnumInfo& info);
  void bindGlobals();
  void loadMemberAccess();
  void pushMethod(const engine::MethodInfo& method, const BoundClass& cls);
  FieldBinding& addField(const engine::FieldInfo& field, const BoundClass& cls);

  lua_State* L_;
  BindingContext& context_;
  int indexFactoryRef_ = LUA_NOREF;
  int newIndexFactoryRef_ = LUA_NOREF;
};

}  // namespace luabind
