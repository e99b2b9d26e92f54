/*
 * Runs engine::WebRequest through whole transfers, from Send() to isDone(), and checks the result
 * kind, status, error text and body that come out. Where a server is needed, a test puts a file on
 * the fixture's FaultServer, may attach a fault to the same path, sends the request and steps the
 * engine until it is done. Bodies are read back through the request itself or through a handler
 * that was set before Send(). The waits have a limit, so a transfer that never ends fails its test
 * instead of hanging the run.
 */
#include "engine/net/WebRequest.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/core/Paths.h"
#include "engine/net/DownloadBuffer.h"
#include "engine/scene/SceneObject.h"
#include "support/EngineFixture.h"
#include "support/FaultServer.h"
#include "support/StepUntil.h"

using engine::WebRequest;
using testing_support::FaultServer;
using testing_support::StepUntil;

namespace {

class WebRequestTest : public testing_support::EngineTest {
 protected:
  // Callers wrap this in ASSERT_TRUE, because after an expired limit the request is still running
  // and its status and text mean nothing yet. The limit is in seconds: the timeout test passes 2.5
  // and compares the elapsed time with 2500 ms.
  bool finish(WebRequest& request, double limit = 10) {
    return StepUntil(
        engine(), [&] { return request.isDone(); }, limit);
  }
  FaultServer server;
};

// Records what a streaming handler is told, in order.
class RecordingHandler : public engine::DownloadHandler {
 public:
  explicit RecordingHandler(std::size_t bufferSize = 0) : buffer(bufferSize) {}
  // Hands out the same storage on each call, so a piece written there is overwritten by the next
  // one; ReceiveData() therefore copies the bytes into body. With the default size of 0 the span
  // is empty.
  std::span<std::uint8_t> receiveBuffer() override { return buffer; }
  void ReceiveContentLength(std::uint64_t length) override { announced = static_cast<std::int64_t>(length); }
  bool ReceiveData(std::span<const std::uint8_t> data) override {
    largestPiece = std::max(largestPiece, data.size());
    body.append(reinterpret_cast<const char*>(data.data()), data.size());
    return true;
  }
  void CompleteContent() override { completed = true; }

  std::vector<std::uint8_t> buffer;
  // Stays -1 until ReceiveContentLength() is called, which keeps a body of unannounced length
  // apart from one announced as 0 bytes long.
  std::int64_t announced = -1;
  std::size_t largestPiece = 0;
  std::string body;
  bool completed = false;
};

}  // namespace

TEST_F(WebRequestTest, GetDeliversBodyWithAndWithoutContentLength) {
  struct Case {
    const char* name;
    bool noContentLength;
  };
  for (const Case& c : {Case{"with-length", false}, Case{"chunked", true}}) {
    SCOPED_TRACE(c.name);
    std::string path = std::string(c.name) + ".txt";
    server.AddFile(path, "hello content");
    server.SetFault(path, {.noContentLength = c.noContentLength});
    auto handler = std::make_shared<RecordingHandler>();
    WebRequest request(server.url(path));
    request.setDownloadHandler(handler);
    request.Send();
    // No frame has been stepped since Send(), so even this tiny transfer must not show as done
    // yet.
    EXPECT_FALSE(request.isDone());
    ASSERT_TRUE(finish(request));
    EXPECT_EQ(request.result(), WebRequest::Result::Success);
    EXPECT_EQ(request.responseCode(), 200);
    EXPECT_FALSE(request.isNetworkError());
    EXPECT_FALSE(request.isHttpError());
    EXPECT_EQ(request.error(), "");
    EXPECT_EQ(handler->body, "hello content");
    // The text is 13 bytes long. Without a Content-Length header the handler must not be told a
    // length, so announced keeps its initial -1.
    EXPECT_EQ(handler->announced, c.noContentLength ? -1 : 13);
    EXPECT_TRUE(handler->completed);
    EXPECT_EQ(request.downloadProgress(), 1.0f);
  }
}

TEST_F(WebRequestTest, DefaultBufferKeepsBodyUntilDisposed) {
  WebRequest request(server.AddFile("a.json", "{\"v\":1}"));
  request.Send();
  ASSERT_TRUE(finish(request));
  EXPECT_EQ(request.text(), "{\"v\":1}");
  EXPECT_EQ(request.bytes().size(), 7u);
  request.Dispose();
  EXPECT_TRUE(request.bytes().empty());

  WebRequest kept(server.url("a.json"));
  auto buffer = std::make_shared<engine::DownloadBuffer>();
  kept.setDownloadHandler(buffer);
  // Has to be set before Dispose(). The test holds its own shared_ptr to the buffer, so with the
  // flag off the bytes can still be read after the request has let go of them.
  kept.setDisposeDownloadHandlerOnDispose(false);
  kept.Send();
  ASSERT_TRUE(finish(kept));
  kept.Dispose();
  EXPECT_EQ(buffer->text(), "{\"v\":1}");
}

TEST_F(WebRequestTest, RequestHeadersReachTheServer) {
  // The server echoes nothing, so check the one header whose absence changes the answer: an empty
  // Accept-Encoding must not make the request fail.
  WebRequest request(server.AddFile("h.txt", "x"));
  request.SetRequestHeader("Accept-Encoding", "");
  request.SetRequestHeader("X-Test", "1");
  request.Send();
  ASSERT_TRUE(finish(request));
  EXPECT_EQ(request.text(), "x");
  EXPECT_EQ(request.GetResponseHeader("content-length"), "1");
}

// The exchange itself works and only the status is bad, so exactly one of the two error flags may
// be set. Callers use them to tell a server's refusal from a broken connection.
TEST_F(WebRequestTest, HttpErrorStatusIsAnHttpError) {
  server.AddFile("gone.txt", "x");
  server.SetFault("gone.txt", {.status = 404});
  WebRequest request(server.url("gone.txt"));
  request.Send();
  ASSERT_TRUE(finish(request));
  EXPECT_EQ(request.responseCode(), 404);
  EXPECT_TRUE(request.isHttpError());
  EXPECT_FALSE(request.isNetworkError());
  EXPECT_EQ(request.result(), WebRequest::Result::ProtocolError);
  EXPECT_NE(request.error().find("404"), std::string::npos);
}

TEST_F(WebRequestTest, BodyCutOffMidwayIsANetworkError) {
  struct Case {
    const char* name;
    FaultServer::Fault fault;
  };
  // Far longer than the 1000 bytes let through below, so a body shorter than this one proves that
  // the cut really happened.
  const std::string big(300000, 'b');
  for (const Case& c : {Case{"truncated", {.truncateAfter = 1000}},
                        Case{"reset", {.truncateAfter = 1000, .resetConnection = true}}}) {
    SCOPED_TRACE(c.name);
    std::string path = std::string(c.name) + ".bin";
    server.AddFile(path, big);
    server.SetFault(path, c.fault);
    auto handler = std::make_shared<RecordingHandler>();
    WebRequest request(server.url(path));
    request.setDownloadHandler(handler);
    request.Send();
    ASSERT_TRUE(finish(request));
    // The status line arrived before the cut, so the code stays 200 although the request failed. A
    // caller must look at result() or the error flags, not at the code alone.
    EXPECT_EQ(request.responseCode(), 200);
    EXPECT_TRUE(request.isNetworkError());
    EXPECT_EQ(request.result(), WebRequest::Result::ConnectionError);
    EXPECT_FALSE(request.error().empty());
    // Completion must not be signalled for a partial body, or a handler would take the bytes it
    // has for the whole content.
    EXPECT_FALSE(handler->completed);
    EXPECT_LT(handler->body.size(), big.size());
  }
}

// The three times are chosen to exclude each other: the timeout is 1 s, the wait ends at 2.5 s and
// the answer is due after 3 s. A request that is done within the wait can only have been ended by
// its timeout.
TEST_F(WebRequestTest, TimeOutEndsASlowRequest) {
  server.AddFile("slow.txt", "late");
  server.SetFault("slow.txt", {.delaySeconds = 3});
  WebRequest request(server.url("slow.txt"));
  request.setTimeout(1);
  auto started = std::chrono::steady_clock::now();
  request.Send();
  ASSERT_TRUE(finish(request, 2.5));
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(2500));
  EXPECT_TRUE(request.isNetworkError());
  EXPECT_EQ(request.error(), "Request timeout");
}

TEST_F(WebRequestTest, ConnectionRefusedIsANetworkErrorWithoutStatus) {
  // Nothing is expected to listen on port 1 of the loopback address, so connecting fails before
  // there is an HTTP answer and the status stays 0.
  WebRequest request("http://127.0.0.1:1/none");
  request.Send();
  ASSERT_TRUE(finish(request));
  EXPECT_TRUE(request.isNetworkError());
  EXPECT_EQ(request.responseCode(), 0);
  EXPECT_NE(request.error().find("Cannot connect"), std::string::npos);
}

// A file URL goes through the same interface as HTTP: a file that was read reports status 200, and
// a missing one is a network error whose text gives the plain path rather than the URL.
TEST_F(WebRequestTest, FileUrlsReadFilesAndNameMissingOnes) {
  testing_support::TempDir dir;
  std::ofstream(dir.path("mainapp.txt")) << "listing";
  ASSERT_TRUE(engine().application().paths().Set({dir.root(), dir.root(), dir.root(), dir.root()}));

  WebRequest present(engine().application().paths().packageFolderUrl() + "/mainapp.txt");
  present.Send();
  ASSERT_TRUE(finish(present));
  EXPECT_EQ(present.result(), WebRequest::Result::Success);
  EXPECT_EQ(present.responseCode(), 200);
  EXPECT_EQ(present.text(), "listing");

  WebRequest missing(engine::Paths::FileUrl(dir.path("nothing.txt")));
  missing.Send();
  ASSERT_TRUE(finish(missing));
  EXPECT_TRUE(missing.isNetworkError());
  EXPECT_EQ(missing.error(), "File not found: " + dir.path("nothing.txt"));
}

TEST_F(WebRequestTest, UnsupportedSchemeFailsAtOnce) {
  WebRequest request("ftp://example.invalid/x");
  request.Send();
  // Checked without stepping a frame: a scheme that cannot be served has to finish inside Send()
  // itself.
  EXPECT_TRUE(request.isDone());
  EXPECT_TRUE(request.isNetworkError());
}

TEST_F(WebRequestTest, OneSlowTransferDoesNotHoldUpTheOthers) {
  server.AddFile("slow.txt", "slow");
  server.SetFault("slow.txt", {.delaySeconds = 2});
  std::vector<std::unique_ptr<WebRequest>> fast;
  WebRequest slow(server.url("slow.txt"));
  slow.Send();
  for (int i = 0; i < 12; ++i) {
    fast.push_back(
        std::make_unique<WebRequest>(server.AddFile(fmt::format("f{}.txt", i), std::to_string(i))));
    fast.back()->Send();
  }
  // The limit of 1.5 s lies below the slow file's 2 s delay, so twelve finished requests prove
  // that none of them queued behind it. The check after this confirms that the slow one is still
  // under way.
  ASSERT_TRUE(StepUntil(
      engine(), [&] { return std::all_of(fast.begin(), fast.end(), [](auto& r) { return r->isDone(); }); },
      1.5));
  EXPECT_FALSE(slow.isDone());
  for (int i = 0; i < 12; ++i) EXPECT_EQ(fast[i]->text(), std::to_string(i));
  ASSERT_TRUE(finish(slow));
  EXPECT_EQ(slow.text(), "slow");
}

TEST_F(WebRequestTest, StreamingHandlerGetsBoundedPiecesOfALargeBodyDrainedSlowly) {
  // 12 MiB is 12582912 bytes, so with a 262144-byte buffer the body needs at least 48 pieces.
  std::string big(12u << 20, '\0');
  // The pattern repeats every 251 bytes, which does not divide the buffer size (262144 leaves a
  // remainder of 100). Neighbouring pieces therefore start at different points of the pattern, and
  // a lost, repeated or swapped piece changes the result.
  for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 131 % 251);
  server.AddFile("big.bin", big);
  auto handler = std::make_shared<RecordingHandler>(262144);
  WebRequest request(server.url("big.bin"));
  request.setDownloadHandler(handler);
  request.Send();
  // Frames 20 ms apart: the transfer must wait for the main thread rather than buffer everything.
  ASSERT_TRUE(StepUntil(
      engine(),
      [&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return request.isDone();
      },
      30));
  EXPECT_EQ(request.result(), WebRequest::Result::Success);
  EXPECT_EQ(handler->announced, static_cast<std::int64_t>(big.size()));
  EXPECT_LE(handler->largestPiece, 262144u);
  // Compared inside EXPECT_TRUE, a mismatch does not print two 12 MiB strings.
  EXPECT_TRUE(handler->body == big);
}

TEST_F(WebRequestTest, AbortEndsTheRequestAndTheWaitingTask) {
  server.AddFile("slow.txt", "slow");
  server.SetFault("slow.txt", {.delaySeconds = 1});
  struct Waiter : engine::Component {
    engine::FrameTask<> Fetch(WebRequest& r) {
      co_await r.Send();
      finished = true;
    }
    bool finished = false;
  };
  WebRequest request(server.url("slow.txt"));
  auto* waiter = engine::SceneObject::Create("waiter")->AddComponent<Waiter>();
  waiter->StartTask(waiter->Fetch(request));
  step();
  EXPECT_FALSE(waiter->finished);
  // Abort() settles the request at once, with no frame in between, while the awaiting task is only
  // looked at after one more step.
  request.Abort();
  EXPECT_TRUE(request.isDone());
  EXPECT_EQ(request.error(), "Request aborted");
  step();
  EXPECT_TRUE(waiter->finished);
}

TEST_F(WebRequestTest, AwaitingTaskResumesInTheFrameTheRequestCompletes) {
  struct Waiter : engine::Component {
    engine::FrameTask<> Fetch(WebRequest& r) {
      co_await r.Send();
      resumedAtFrame = engine::Engine::Require().time().frameCount;
    }
    std::int64_t resumedAtFrame = -1;
  };
  WebRequest request(server.AddFile("w.txt", "w"));
  auto* waiter = engine::SceneObject::Create("waiter")->AddComponent<Waiter>();
  waiter->StartTask(waiter->Fetch(request));
  ASSERT_TRUE(finish(request));
  // finish() stops stepping as soon as the request is done, so the current frame is the completing
  // one. A task resumed a frame later would still hold -1 here.
  EXPECT_EQ(waiter->resumedAtFrame, engine().time().frameCount);
}

// Transfers belong to the engine that sent them: destroying it ends them, and a request that
// outlives it can still be aborted and disposed without reaching the engine or its thread.
TEST_F(WebRequestTest, RequestOutlivingItsEngineIsSafeToAbortAndDispose) {
  server.AddFile("slow.txt", "late");
  server.SetFault("slow.txt", {.delaySeconds = 1});
  WebRequest request(server.url("slow.txt"));
  request.Send();
  step();
  engine_.reset();
  std::this_thread::sleep_for(std::chrono::milliseconds(1200));  // the answer would arrive by now
  // The transfer ended with its engine, but nothing told the request, so it stays unfinished until
  // Abort() settles it. Code that outlives the engine cannot wait for isDone() alone.
  EXPECT_FALSE(request.isDone());
  request.Abort();
  EXPECT_TRUE(request.isNetworkError());
  request.Dispose();
}
