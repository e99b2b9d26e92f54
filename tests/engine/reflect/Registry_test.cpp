/*
 * Registers small types with a script registry and checks the classes it creates for event members
 * and how it treats a name that is used twice.
 */
#include "engine/reflect/Registry.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/core/Event.h"
#include "engine/math/Vector2.h"
#include "engine/scene/Component.h"

namespace {

struct Pointer : engine::Component {
  engine::Event<int> pressed;
  engine::Event<engine::Vector2> moved;
};
struct First {};
struct Second {};

TEST(Registry, EventsOfOneArityButTwoSignaturesEachGetTheirOwnScriptClass) {
  engine::Registry r;
  r.cls<Pointer>("Pointer").event("pressed", &Pointer::pressed).event("moved", &Pointer::moved);
  // Both events take one argument, so a class keyed on the number of arguments would be shared;
  // the argument's type in the name keeps them apart.
  const engine::ClassInfo* ints = r.Find("Engine.NativeEvent_int");
  const engine::ClassInfo* points = r.Find("Engine.NativeEvent_Vector2");
  ASSERT_NE(ints, nullptr);
  ASSERT_NE(points, nullptr);
  EXPECT_NE(ints, points);
}

TEST(Registry, TwoTypesUnderOneScriptNameAreRefused) {
  engine::Registry r;
  r.cls<First>("Game.Thing");
  EXPECT_NO_THROW(r.cls<First>("Game.Thing"));  // the same type again is harmless
  EXPECT_THROW(r.cls<Second>("Game.Thing"), std::logic_error);
  // The refused registration leaves the first one in place.
  EXPECT_EQ(r.Find("Game.Thing")->type, std::type_index(typeid(First)));
}

}  // namespace
