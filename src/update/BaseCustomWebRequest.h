// A download a frame task can wait on: `co_await request;` ends in the frame in which the
// request's keep-waiting test, run once per frame, turns false.
#pragma once

#include <functional>

#include "engine/tasks/FrameTask.h"

namespace sprout {

class BaseCustomWebRequest {
 public:
  virtual ~BaseCustomWebRequest() = default;

  std::function<void(float)> OnProgress;  // once per frame while waited on

  bool IsError() const { return _isError; }
  virtual float Progress() const = 0;
  virtual void Dispose() = 0;
  virtual bool keepWaiting() = 0;

  // The request must outlive the wait.
  engine::ConditionAwaiter operator co_await() {
    return engine::WaitWhile([this] { return keepWaiting(); });
  }

 protected:
  bool _isError = false;
};

}  // namespace sprout
