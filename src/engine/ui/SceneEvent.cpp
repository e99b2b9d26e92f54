/*
 * Delivers an event to its stored listeners and then to its run-time ones, and converts the stored
 * list to and from plain values. Invoke works on a copy of the list and hands each entry to
 * CallListener, which contains that entry's failures. A flag held for the length of the call
 * blocks re-entry.
 */
#include "engine/ui/SceneEvent.h"

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/reflect/Registry.h"
#include "engine/scene/Component.h"
#include "engine/scene/SceneObject.h"

namespace engine {
namespace {

// False means nothing was called: the class is unregistered, or the method is unknown or static.
// What the method throws passes through to CallListener.
bool CallRegistered(Object* target, const std::string& method, const ValueList& args) {
  const ClassInfo* info = Registry::Global().ClassOf(target);
  const MethodInfo* m = info ? info->FindMethod(method) : nullptr;
  if (!m || m->isStatic) return false;
  m->Invoke(info->SelfOf(target), args);
  return true;
}

void CallListener(const PersistentListener& l, const Value& argument) {
  Object* target = l.target.get();
  if (!target) {
    Log::Warning(fmt::format("SceneEvent: the target of '{}' is gone", l.method));
    return;
  }
  Value arg = l.hasArgument ? Value(l.argument) : argument;
  try {
    if (auto* component = dynamic_cast<Component*>(target)) {
      // A component is offered the message first; the registered method is tried only when
      // ReceiveMessage returns false.
      if (component->ReceiveMessage(l.method, arg)) return;
      ValueList args;
      // A nil argument becomes an empty list, so the method is called with no arguments rather
      // than one nil.
      if (!arg.isNil()) args.push_back(arg);
      if (CallRegistered(target, l.method, args)) return;
    } else if (auto* object = dynamic_cast<SceneObject*>(target)) {
      if (object->SendMessage(l.method, arg) > 0) return;
    }
  } catch (const std::exception& e) {
    Log::Error(fmt::format("SceneEvent: {} on {} failed: {}", l.method, target->typeName(), e.what()));
    return;
  }
  Log::Warning(fmt::format("SceneEvent: {} has no method or message '{}'", target->typeName(), l.method));
}

}  // namespace

void SceneEvent::Invoke(const Value& argument) const {
  if (*running_) {
    Log::Error("SceneEvent: a listener invoked the event it is called from; the nested call is refused");
    return;
  }
  // This local copy keeps the flag alive for Reset, which is declared later and so destroyed
  // first.
  std::shared_ptr<bool> running = running_;
  *running = true;
  // Clears the flag on every exit, including an exception from a run-time listener, which nothing
  // here catches. Without it the event would refuse all later calls.
  struct Reset {
    bool& flag;
    ~Reset() { flag = false; }
  } reset{*running};
  // A listener may change the list it is called from.
  std::vector<PersistentListener> listeners = persistent;
  for (const PersistentListener& l : listeners) CallListener(l, argument);
  runtime_.Raise(argument);
}

TypeDesc Converter<SceneEvent>::type() {
  TypeDesc d{TypeKind::List};
  TypeDesc entry{TypeKind::Map};
  entry.element = std::make_shared<TypeDesc>(TypeKind::Any);
  d.element = std::make_shared<TypeDesc>(entry);
  return d;
}

Value Converter<SceneEvent>::to(const SceneEvent& e) {
  ValueList list;
  for (const PersistentListener& l : e.persistent) {
    ValueMap m;
    // A target that is gone is left out, so the entry keeps its method and reads back with an
    // empty target.
    if (Object* o = l.target.get()) m.emplace("target", Value(ObjectRef{o->id()}));
    m.emplace("method", Value(l.method));
    // Written by flag, not by content, so a fixed empty string stays distinct from no argument.
    if (l.hasArgument) m.emplace("argument", Value(l.argument));
    list.push_back(Value(std::move(m)));
  }
  return list;
}

SceneEvent Converter<SceneEvent>::from(const Value& v) {
  SceneEvent e;
  if (v.isNil()) return e;
  if (v.kind() != ValueKind::List) ThrowConversion(type(), v);
  for (const Value& item : v.asList()) {
    if (item.kind() != ValueKind::Map)
      throw ArgumentError("a scene event listener must be a table with target and method");
    const ValueMap& m = item.asMap();
    PersistentListener l;
    auto method = m.find("method");
    // One bad entry throws and fails the whole conversion; no partial event is returned.
    if (method == m.end() || method->second.kind() != ValueKind::String)
      throw ArgumentError("a scene event listener needs a method name");
    l.method = method->second.asString();
    if (auto target = m.find("target"); target != m.end())
      l.target = Handle<Object>(target->second.asObject());
    // A nil argument counts as absent, so the listener receives whatever Invoke is given.
    if (auto arg = m.find("argument"); arg != m.end() && !arg->second.isNil()) {
      l.argument = arg->second.asString();
      l.hasArgument = true;
    }
    e.persistent.push_back(std::move(l));
  }
  return e;
}

}  // namespace engine
