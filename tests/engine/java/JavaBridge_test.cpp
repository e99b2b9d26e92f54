/*
 * Checks the parts of the Java bridge that work on a desktop: building method signatures from
 * typed values, reading those values back, and the bridge that refuses every lookup. Each test
 * stands alone, and only the last one creates an engine, to see which bridge it gets by default.
 */
#include "engine/java/JavaBridge.h"

#include <gtest/gtest.h>

#include "engine/java/null/NullJavaBridge.h"
#include "support/EngineFixture.h"

namespace {
using engine::JavaType;
using engine::JavaValue;

TEST(JavaBridge, SignatureIsBuiltFromArgumentTypes) {
  struct Case {
    const char* name;
    std::vector<JavaValue> args;
    JavaType result;
    const char* signature;
  };
  // The strings follow the JNI form: argument types in order inside the parentheses, then the
  // result. An int and a long give "(IJ)V". Class names swap dots for slashes, so
  // android.app.Activity becomes "Landroid/app/Activity;". A null still needs its type, since the
  // signature is built from it.
  const Case cases[] = {
      {"no arguments", {}, JavaType::Void, "()V"},
      {"string", {JavaValue::String("x")}, JavaType::Void, "(Ljava/lang/String;)V"},
      {"int and long", {JavaValue::Int(100), JavaValue::Long(8388608)}, JavaType::Void, "(IJ)V"},
      {"string and map",
       {JavaValue::String("e"), JavaValue::HashMap({{"k", "v"}})},
       JavaType::Void,
       "(Ljava/lang/String;Ljava/util/HashMap;)V"},
      {"three strings and a long",
       {JavaValue::String("a"), JavaValue::String("b"), JavaValue::String("c"), JavaValue::Long(1)},
       JavaType::Void,
       "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;J)V"},
      {"boolean result", {}, JavaType::Boolean, "()Z"},
      {"float result", {}, JavaType::Float, "()F"},
      {"int to string", {JavaValue::Int(2)}, JavaType::String, "(I)Ljava/lang/String;"},
      {"bool argument", {JavaValue::Boolean(true)}, JavaType::Void, "(Z)V"},
      {"null string keeps its type",
       {JavaValue::Null(JavaType::String)},
       JavaType::Void,
       "(Ljava/lang/String;)V"},
      {"null object of a class",
       {JavaValue::Null(JavaType::Object, "android.app.Activity")},
       JavaType::Void,
       "(Landroid/app/Activity;)V"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(engine::JavaMethodSignature(c.args, c.result), c.signature);
  }
}

TEST(JavaBridge, TypedReadsRefuseOtherTypes) {
  EXPECT_THROW(JavaValue::Int(1).asBoolean(), engine::JavaError);
  // Reading a null string throws, so it cannot be mistaken for an empty one.
  EXPECT_THROW(JavaValue::Null(JavaType::String).asString(), engine::JavaError);
  // A Java int cannot be null, so here making the value already throws, before any read.
  EXPECT_THROW(JavaValue::Null(JavaType::Int), engine::JavaError);
  EXPECT_TRUE(JavaValue::Null(JavaType::String).isNull());
  EXPECT_FALSE(JavaValue::String("").isNull());
  EXPECT_EQ(JavaValue::HashMap({{"a", "1"}, {"b", "2"}}).describe(), "{a=1, b=2}");
}

TEST(JavaBridge, DesktopBridgeFailsEveryLookupWithAJavaLookupError) {
  engine::NullJavaBridge none;
  try {
    none.FindClass("com.common.android.utils.TalSDK");
    FAIL() << "expected a lookup error";
  } catch (const engine::JavaLookupError& e) {
    // The message has to name the class that was looked up, or a failed lookup could not be traced
    // from the log.
    EXPECT_NE(std::string(e.what()).find("com.common.android.utils.TalSDK"), std::string::npos);
  }
  // The non-zero handle makes this a real target, so the call fails as a lookup.
  EXPECT_THROW(none.Call({"x.Y", 7}, "m", JavaType::Void), engine::JavaLookupError);
  EXPECT_THROW(none.Call({"x.Y", 0}, "m", JavaType::Void), engine::JavaError);  // null target
}

TEST(JavaBridge, EngineWithoutARegisteredBridgeUsesTheDesktopOne) {
  engine::Engine engine(std::make_unique<engine::ManualClock>());
  // A pointer cast gives null for any other bridge type, so a wrong default fails the check
  // instead of throwing.
  EXPECT_NE(dynamic_cast<engine::NullJavaBridge*>(&engine::CurrentJavaBridge()), nullptr);
}

}  // namespace
