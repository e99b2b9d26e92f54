/*
 * Downloads files over real loopback HTTP into a temporary folder and checks how a request reports
 * progress, success and failure. A request is built with a URL, a target path and an expected
 * size, and a coroutine on a scene component awaits it. The tests step engine frames until that
 * coroutine notes the frame in which its wait ended. After that they read the request's state, the
 * log and the file on disk.
 */
#include "update/SingleStreamingWebRequest.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/scene/SceneObject.h"
#include "support/EngineFixture.h"
#include "support/FaultServer.h"
#include "support/Files.h"
#include "support/StepUntil.h"

using sprout::SingleStreamingWebRequest;
using testing_support::FaultServer;

namespace {

// Waits on a request the way the updater does and records what the wait saw.
struct Waiter : engine::Component {
  // The request is held by reference across the suspension, so it has to outlive the wait.
  // OnProgress is set before co_await so that reports made during the wait are recorded.
  engine::FrameTask<> Wait(SingleStreamingWebRequest& request) {
    request.OnProgress = [this](float p) { progress.push_back(p); };
    co_await request;
    endedAtFrame = engine::Engine::Require().time().frameCount;
  }
  std::vector<float> progress;
  // Stays -1 while the wait is running; finish() takes a value of 0 or more as its end.
  std::int64_t endedAtFrame = -1;
};

class SingleStreamingWebRequestTest : public testing_support::EngineTest {
 protected:
  Waiter* waitOn(SingleStreamingWebRequest& request) {
    auto* waiter = engine::SceneObject::Create("waiter")->AddComponent<Waiter>();
    waiter->StartTask(waiter->Wait(request));
    return waiter;
  }
  // Gives false if the wait has not ended when StepUntil gives up, so callers assert on the result
  // before reading the request.
  bool finish(Waiter* waiter) {
    return testing_support::StepUntil(engine(), [&] { return waiter->endedAtFrame >= 0; });
  }
  FaultServer server;
  testing_support::TempDir local;
};

}  // namespace

TEST_F(SingleStreamingWebRequestTest, ReplacesAnExistingFileFromEmpty) {
  std::string body(600000, 'n');
  server.AddFile("pkg.zip", body);
  // The old file is 300000 bytes longer than the new body, so writing over it without emptying it
  // first would leave a tail of old bytes.
  std::ofstream(local.path("pkg.zip")) << std::string(900000, 'o');
  engine::LogCapture logs;
  SingleStreamingWebRequest request(server.url("pkg.zip"), local.path("pkg.zip"), 0);
  auto* waiter = waitOn(request);
  ASSERT_TRUE(finish(waiter));
  EXPECT_FALSE(request.IsError());
  EXPECT_EQ(request.Progress(), 1.0f);
  request.Dispose();
  EXPECT_TRUE(testing_support::ReadFile(local.path("pkg.zip")) == body);
  EXPECT_FALSE(logs.contains("SingleStreamingWebRequest:"));
}

TEST_F(SingleStreamingWebRequestTest, WithoutAnyLengthProgressStaysZeroUntilComplete) {
  std::string body(3u << 20, 'c');
  server.AddFile("chunked.zip", body);
  server.SetFault("chunked.zip", {.noContentLength = true});
  SingleStreamingWebRequest request(server.url("chunked.zip"), local.path("chunked.zip"), 0);
  auto* waiter = waitOn(request);
  ASSERT_TRUE(finish(waiter));
  EXPECT_FALSE(request.IsError());
  ASSERT_FALSE(waiter->progress.empty());
  // The last report is left out of the loop because completion may already have raised it to 1.
  for (std::size_t i = 0; i + 1 < waiter->progress.size(); ++i) EXPECT_EQ(waiter->progress[i], 0.0f);
  EXPECT_EQ(request.Progress(), 1.0f);
  request.Dispose();
  EXPECT_EQ(std::filesystem::file_size(local.path("chunked.zip")), body.size());
}

TEST_F(SingleStreamingWebRequestTest, NotFoundEndsTheWaitInTheFrameTheStatusArrives) {
  server.AddFile("missing.zip", "x");
  server.SetFault("missing.zip", {.status = 404});
  engine::LogCapture logs;
  SingleStreamingWebRequest request(server.url("missing.zip"), local.path("missing.zip"), 0);
  auto* waiter = waitOn(request);
  ASSERT_TRUE(testing_support::StepUntil(engine(), [&] { return request.request()->responseCode() != 0; }));
  // Stepping stops once a status code is visible, so equal frame numbers mean that the wait did
  // not run on for another frame.
  EXPECT_EQ(waiter->endedAtFrame, engine().time().frameCount);
  EXPECT_TRUE(request.IsError());
  EXPECT_TRUE(logs.containsAt(engine::LogLevel::Error, "SingleStreamingWebRequest:404"));
}

TEST_F(SingleStreamingWebRequestTest, FailuresSetIsErrorWithTheStatusLine) {
  struct Case {
    const char* name;
    FaultServer::Fault fault;
    std::string url;  // empty: the fault server's file
    const char* line;
  };
  // Status 204 is an error here although HTTP counts it as success. The reset case logs 200
  // because the status came before the body broke off, and with no server there is no status,
  // hence 0.
  std::vector<Case> cases = {
      {"server error", {.status = 500}, "", "SingleStreamingWebRequest:500"},
      {"other success status", {.status = 204}, "", "SingleStreamingWebRequest:204"},
      {"reset mid-body",
       {.truncateAfter = 5000, .resetConnection = true},
       "",
       "SingleStreamingWebRequest:200"},
      {"no server", {}, "http://127.0.0.1:1/pkg.zip", "SingleStreamingWebRequest:0"},
  };
  server.AddFile("f.zip", std::string(400000, 'f'));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server.SetFault("f.zip", c.fault);
    // A new capture for each case keeps an earlier case's line from satisfying this one.
    engine::LogCapture logs;
    SingleStreamingWebRequest request(c.url.empty() ? server.url("f.zip") : c.url, local.path("f.zip"), 0);
    auto* waiter = waitOn(request);
    ASSERT_TRUE(finish(waiter));
    EXPECT_TRUE(request.IsError());
    EXPECT_TRUE(logs.containsAt(engine::LogLevel::Error, c.line));
  }
}

TEST_F(SingleStreamingWebRequestTest, AnUncreatableFileIsAnErrorWithoutARequest) {
  engine::LogCapture logs;
  // The server does have the file, so the failure can come only from the missing folder. The error
  // is set by the constructor, before a frame is stepped.
  SingleStreamingWebRequest request(server.AddFile("a.zip", "a"), local.path("no/such/folder/a.zip"), 0);
  EXPECT_TRUE(request.IsError());
  EXPECT_FALSE(request.keepWaiting());
  EXPECT_TRUE(logs.contains("cannot create"));
  EXPECT_EQ(server.requestCount("a.zip"), 0);
}
