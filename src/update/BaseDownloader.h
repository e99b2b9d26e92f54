// An in-memory download a frame task can wait on, like BaseCustomWebRequest.
#pragma once

#include "engine/tasks/FrameTask.h"

namespace sprout {

class BaseDownloader {
 public:
  virtual ~BaseDownloader() = default;

  bool isError() const { return _isError; }
  virtual void Dispose() {}
  virtual bool keepWaiting() = 0;

  // The downloader must outlive the wait.
  engine::ConditionAwaiter operator co_await() {
    return engine::WaitWhile([this] { return keepWaiting(); });
  }

 protected:
  bool _isError = false;
};

}  // namespace sprout
