/*
 * Pins down the string an object reports as its type: the registered dotted name for the engine's
 * own classes, otherwise the bare C++ class name. A nested class is joined with a dot and the
 * anonymous namespace is dropped, so Outer::Inner reports "Outer.Inner". The same string must then
 * find the component again on its object.
 */
#include "engine/scene/Object.h"

#include <gtest/gtest.h>

#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

struct Outer {
  class Inner : public Component {};
};
class Plain : public Component {};

}  // namespace

class ObjectTest : public testing_support::EngineTest {};

TEST_F(ObjectTest, TypeNameIsTheRegisteredNameOrTheBareClassName) {
  SceneObject* o = SceneObject::Create("o");
  struct Case {
    const Object* object;
    const char* name;
  } cases[] = {
      {o, "Engine.SceneObject"},
      {o->transform(), "Engine.Transform"},
      {o->AddComponent<Component>(), "Engine.Component"},
      {o->AddComponent<Plain>(), "Plain"},
      {o->AddComponent<Outer::Inner>(), "Outer.Inner"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.object->typeName(), c.name);
}

TEST_F(ObjectTest, ComponentIsFoundByTheNameItReports) {
  SceneObject* o = SceneObject::Create("o");
  Component* plain = o->AddComponent<Plain>();
  EXPECT_EQ(o->GetComponentByTypeName(o->transform()->typeName()), o->transform());
  EXPECT_EQ(o->GetComponentByTypeName(plain->typeName()), plain);
}
