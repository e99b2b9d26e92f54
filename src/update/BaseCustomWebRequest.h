// A download a frame task can wait on: `co_await request;` ends in the frame in which the
// request's keep-waiting test, run once per frame, turns false. The streaming and the in-memory
// requests share it; the failure flag keeps both of the names callers know it by.
#pragma once

#include <functional>
#include <string>

#include "engine/tasks/FrameTask.h"

namespace sprout {

class BaseCustomWebRequest {
 public:
  virtual ~BaseCustomWebRequest() = default;

  std::function<void(float)> OnProgress;  // once per frame while waited on

  bool IsError() const { return _isError; }
  bool isError() const { return _isError; }
  // What failed, for the log: the URL with the HTTP status or the transfer error. Empty when
  // nothing did.
  const std::string& failure() const { return _failure; }
  virtual float Progress() const { return 0; }
  virtual void Dispose() {}
  virtual bool keepWaiting() = 0;

  // The request must outlive the wait.
  engine::ConditionAwaiter operator co_await() {
    return engine::WaitWhile([this] { return keepWaiting(); });
  }

 protected:
  bool _isError = false;
  std::string _failure;
};

// The in-memory request's base, by the name its callers use.
using BaseDownloader = BaseCustomWebRequest;

}  // namespace sprout
