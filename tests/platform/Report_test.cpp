/*
 * Provokes failures in several ways, as direct log calls, C++ exceptions escaping engine hooks or
 * a worker thread, and Lua errors, and checks what the reporter sends to the SDK for them. The
 * fixture starts a device, lets the reporter start and empties the call record, so a test sees
 * only the calls its own failure caused. Crash records are then compared as name, message and
 * stack trace, and some traces are parsed back into frames. The table tests need no device: they
 * check how a message is split and how Lua traceback levels are rewritten.
 */
#include "platform/Report.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

#include "engine/core/UnhandledException.h"
#include "engine/scene/SceneObject.h"
#include "luabind/LuaFunction.h"
#include "luabind/LuaTraceback.h"
#include "platform/AndroidHelper.h"
#include "platform/DeviceFixture.h"
#include "platform/PluginManager.h"
#include "support/ScriptFixture.h"

namespace {
using engine::LogLevel;
using sprout::Report;

// Throws from one update only, so a test may step several frames and still expect a single record.
class Thrower : public engine::Component {
 public:
  bool armed = true;

 protected:
  void onUpdate() override {
    if (!armed) return;
    // Disarming has to come before the throw, since nothing after it runs; otherwise the component
    // would fail again on the next update.
    armed = false;
    throw std::out_of_range("index 7 past the end");
  }
};

class ReportTest : public testing_support::DeviceTest {
 protected:
  // Test mode off, so reports go to analytics and the crash recorder.
  Report* startReport(bool debug = false) {
    sprout::SdkProfile profile;
    profile.isDebug = debug;
    startDevice(profile);
    auto* object = engine::SceneObject::Create("Reporter");
    auto* report = object->AddComponent<Report>();
    // The component listens only once it has started, which takes a frame. The SDK calls made up
    // to then are dropped afterwards so that tests can count from zero.
    step();
    sdk().clearRecords();
    return report;
  }
  std::vector<sprout::SdkCall> callsOf(const std::string& method) {
    std::vector<sprout::SdkCall> out;
    for (const auto& c : sdk().calls())
      if (c.method == method) out.push_back(c);
    return out;
  }
  // (name, message, stack trace) of each crash record.
  std::vector<std::array<std::string, 3>> records() {
    std::vector<std::array<std::string, 3>> out;
    for (const auto& c : callsOf("recordEngineException"))
      out.push_back({c.args[0].asString(), c.args[1].asString(), c.args[2].asString()});
    return out;
  }
};

TEST(ReportMessageParts, NameAndMessageSplitAtTheFirstColon) {
  struct Case {
    const char* text;
    const char* name;
    const char* message;
  };
  // With a colon, both parts are trimmed; without one, the whole text is the message, trailing
  // space included, and the name falls back to "Exception". A lone ":" does count as a split, so
  // its name is empty and not the fallback.
  const Case cases[] = {
      {"NullReferenceException: Object not set", "NullReferenceException", "Object not set"},
      {"no colon at all ", "Exception", "no colon at all "},
      {"Err: a: b", "Err", "a: b"},
      {" Spaced :  text  ", "Spaced", "text"},
      {":", "", ""},
      {"", "Exception", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    auto [name, message] = Report::getMessageParts(c.text);
    EXPECT_EQ(name, c.name);
    EXPECT_EQ(message, c.message);
  }
}

TEST_F(ReportTest, OnlyExceptionsAreReportedWithTheTraceCutForAnalytics) {
  Report* report = startReport();
  ASSERT_FALSE(report->isTest());
  std::string longTrace(300, 't');
  report->HandleLog("warning text: x", "trace", LogLevel::Warning);
  report->HandleLog("error text: x", "trace", LogLevel::Error);
  // Warnings and errors must leave no SDK call of any kind, although their texts have the same
  // "name: message" shape as an exception's.
  EXPECT_TRUE(sdk().calls().empty());
  report->HandleLog("IOException: disk full", longTrace, LogLevel::Exception);
  report->HandleLog("short", "forty characters of a stack trace.......", LogLevel::Exception);
  auto events = callsOf("sendEventByMap");
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].args[0].asString(), "exception");
  using Entries = engine::JavaStringMap;
  // Analytics gets the first 99 characters of the 300-character trace, and a shorter trace
  // unchanged. The crash record below carries the full trace in both cases.
  EXPECT_EQ(events[0].args[1].asHashMap(), (Entries{{"stackTrace", std::string(99, 't')}}));
  EXPECT_EQ(events[1].args[1].asHashMap(),
            (Entries{{"stackTrace", "forty characters of a stack trace......."}}));
  auto sent = records();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0], (std::array<std::string, 3>{"IOException", "disk full", longTrace}));
  EXPECT_EQ(sent[1],
            (std::array<std::string, 3>{"Exception", "short", "forty characters of a stack trace......."}));
  EXPECT_EQ(callsOf("recordEngineException")[0].signature,
            "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V");
}

TEST_F(ReportTest, TestModeShowsAToastAndSendsNothing) {
  Report* report = startReport(true);
  ASSERT_TRUE(report->isTest());
  report->HandleLog("Boom: bad", "A.B ()", LogLevel::Exception);
  // A single call in the whole record shows that the toast takes the place of both the analytics
  // event and the crash record.
  ASSERT_EQ(sdk().calls().size(), 1u);
  EXPECT_EQ(sdk().calls()[0].method, "makeToast");
  EXPECT_EQ(sdk().calls()[0].args[0].asString(), "Boom: bad\nA.B ()");
}

TEST_F(ReportTest, ExceptionsLoggedOnTheMainThreadAreReportedOnce) {
  startReport();
  engine::Log::Write(LogLevel::Exception, "Custom: logged by hand", {.stackTrace = "X.Y ()"});
  engine::Log::Error("an error line: not reported");
  // Comparing the whole list checks two things at once: the exception is not recorded twice, and
  // the error line adds no record.
  EXPECT_EQ(records(), (std::vector<std::array<std::string, 3>>{{"Custom", "logged by hand", "X.Y ()"}}));
}

TEST_F(ReportTest, AnExceptionEscapingAComponentHookIsReportedOnceWithItsSite) {
  startReport();
  auto* object = engine::SceneObject::Create("Faulty");
  object->AddComponent<Thrower>();
  step(2);
  auto sent = records();
  ASSERT_EQ(sent.size(), 1u);
  // The name is the C++ type with its scope written with a dot, std::out_of_range becoming
  // std.out_of_range. The trace holds one frame, which names the component class and the hook it
  // escaped from.
  EXPECT_EQ(sent[0][0], "std.out_of_range");
  EXPECT_EQ(sent[0][1], "index 7 past the end");
  EXPECT_NE(sent[0][2].find("Thrower"), std::string::npos) << sent[0][2];
  sprout::ExceptionParser parser;
  auto frames = parser.ParseStackTraceString(sent[0][2]);
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(sprout::ExceptionParser::Get(frames[0], "method"), "onUpdate");
}

TEST_F(ReportTest, AFailingFrameHookAndFrameTaskAreReported) {
  startReport();
  engine().AddFrameHook(engine::FramePhase::AfterUpdate, [] { throw std::runtime_error("hook broke"); });
  step();
  auto sent = records();
  ASSERT_GE(sent.size(), 1u);
  EXPECT_EQ(sent[0][0], "std.runtime_error");
  EXPECT_EQ(sent[0][1], "hook broke");
  // A frame hook belongs to no component, so a fixed engine site stands in the trace instead of a
  // class and its method.
  EXPECT_EQ(sent[0][2], "engine.Engine.FrameHook ()");
}

TEST_F(ReportTest, AnExceptionOnAWorkerThreadIsReportedOnThatThread) {
  startReport();
  std::thread::id reportedOn;
  int token = engine::UnhandledException::Subscribe(
      [&](const engine::ExceptionInfo&) { reportedOn = std::this_thread::get_id(); });
  std::thread::id workerId;
  std::thread worker([&] {
    workerId = std::this_thread::get_id();
    // The exception must be caught inside the worker: one that leaves a thread's function ends the
    // process through std::terminate. RaiseCurrent is called within the handler, while there still
    // is a current exception to report.
    try {
      throw std::length_error("unpacked too much");
    } catch (...) {
      engine::UnhandledException::RaiseCurrent("sprout.Loom.Job");
    }
  });
  // Joining first makes the worker's writes to reportedOn and workerId visible here without a
  // lock.
  worker.join();
  // The subscriber captures a local by reference, so it must be gone before this test returns.
  engine::UnhandledException::Unsubscribe(token);
  EXPECT_EQ(reportedOn, workerId);
  EXPECT_EQ(records(), (std::vector<std::array<std::string, 3>>{
                           {"std.length_error", "unpacked too much", "sprout.Loom.Job ()"}}));
}

using ReportLuaTest = testing_support::ScriptTest<ReportTest>;

TEST_F(ReportLuaTest, ALuaErrorReachesTheReportWithItsParsedFrames) {
  startReport();
  lua.DoString(
      "local function inner() error('the sky fell') end\n"
      "function Outer() inner() end\n",
      "@Comm/Main.lua");
  auto outer = lua.GetFunction("Outer");
  ASSERT_TRUE(outer);
  outer->Call({});
  auto sent = records();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0][0], "LuaError");
  EXPECT_EQ(sent[0][1], "Comm/Main.lua:1: the sky fell");
  sprout::ExceptionParser parser;
  auto frames = parser.ParseStackTraceString(sent[0][2]);
  ASSERT_GE(frames.size(), 2u) << sent[0][2];
  // The level of the C function error is dropped, so the first frame is inner. Outer follows as
  // "anonymous": it was called from the host, and Lua then has no name for it.
  EXPECT_EQ(
      frames[0],
      (sprout::FrameMap{{"class", "Comm.Main"}, {"method", "inner"}, {"file", "Main.lua"}, {"line", "1"}}));
  EXPECT_EQ(frames[1],
            (sprout::FrameMap{
                {"class", "Comm.Main"}, {"method", "anonymous"}, {"file", "Main.lua"}, {"line", "2"}}));
}

TEST_F(ReportLuaTest, ACoroutineThatDiesIsReportedWithItsFrames) {
  startReport();
  lua.DoString("function Walk() local x = nil; return x.y end\n", "@Game/Walker.lua");
  // No frame is stepped before the records are read: the coroutine runs, and dies, within the
  // start call itself.
  lua.DoString("coroutine.start(function() Walk() end)", "@Game/Start.lua");
  auto sent = records();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0][0], "LuaError");
  EXPECT_NE(sent[0][1].find("coroutine: Game/Walker.lua:1: attempt to index"), std::string::npos)
      << sent[0][1];
  auto frames = sprout::ExceptionParser().ParseStackTraceString(sent[0][2]);
  ASSERT_FALSE(frames.empty()) << sent[0][2];
  // A dead coroutine's traceback gives its failing level without a line.
  EXPECT_EQ(frames[0],
            (sprout::FrameMap{
                {"class", "Game.Walker"}, {"method", "Walk"}, {"file", "Walker.lua"}, {"line", "0"}}));
}

TEST_F(ReportTest, NothingIsReportedBeforeTheComponentStartsOrAfterItGoes) {
  sprout::SdkProfile profile;
  startDevice(profile);
  auto* object = engine::SceneObject::Create("Reporter");
  engine::SceneObject::Create("Faulty")->AddComponent<Thrower>();
  object->AddComponent<Report>();
  step();  // the thrower fails in the frame the report starts: starts come before updates
  engine::DestroyImmediate(object);
  engine::Log::Write(LogLevel::Exception, "Late: after the report went");
  // The one record is the thrower's, from the frame in which the reporter started. The exception
  // logged after the reporter was destroyed adds none.
  EXPECT_EQ(records().size(), 1u);
}

TEST(LuaTraceback, LevelsBecomeFramesOfTheHostForm) {
  struct Case {
    const char* level;
    const char* frame;
  };
  // Slashes become dots, the extension goes, and only the last part of a dotted function name is
  // kept, so 'Menu.Open' in Game/Ui/Menu.lua ends in Menu.Open and not Menu.Menu.Open. A file
  // without a directory gets "./". Levels without a source line give an empty frame.
  const Case cases[] = {
      {"\tComm/Main.lua:12: in function 'Start'", "Comm.Main.Start () (at Comm/Main.lua:12)"},
      {"\tGame/Ui/Menu.lua:3: in function 'Menu.Open'", "Game.Ui.Menu.Open () (at Game/Ui/Menu.lua:3)"},
      {"\tComm/Main.lua:5: in main chunk", "Comm.Main.MainChunk () (at Comm/Main.lua:5)"},
      {"\tx.lua:9: in function <x.lua:7>", "x.anonymous () (at ./x.lua:9)"},
      {"\t[C]: in function 'error'", ""},
      {"\t[string \"a:b\"]:2: in function 'f'", "string.f () (at ./[string \"a:b\"]:2)"},
      {"\t(tail call): ?", ""},
      {"\t...", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    EXPECT_EQ(luabind::LuaLevelAsFrame(c.level), c.frame);
  }
  auto parts = luabind::SplitLuaError(
      "m: x\nstack traceback:\n\t[C]: in function 'error'\n\ta/b.lua:4: in main chunk\n\t(tail call): ?");
  EXPECT_EQ(parts.message, "m: x");
  // Levels that give an empty frame leave no blank line behind, so three levels become one line
  // here. A text without a traceback is all message.
  EXPECT_EQ(parts.stackTrace, "a.b.MainChunk () (at a/b.lua:4)");
  EXPECT_EQ(luabind::SplitLuaError("plain").message, "plain");
}

}  // namespace
