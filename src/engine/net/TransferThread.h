// One thread drives every transfer of an engine through a curl multi handle, so transfers progress
// in real time whatever the frame rate, and a slow one never holds up the others. It only fills
// inboxes and posts deliveries; no request callback runs here. The engine owns it (Engine::
// transfers()) and joins it before its posted work goes, so nothing is posted to a dead engine.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/net/Transfer.h"

namespace engine {

class TransferThread {
 public:
  TransferThread();
  ~TransferThread();
  TransferThread(const TransferThread&) = delete;
  TransferThread& operator=(const TransferThread&) = delete;

  void Start(std::shared_ptr<Transfer> transfer);
  void Resume(std::shared_ptr<Transfer> transfer);  // the inbox drained after a pause
  void Abort(std::shared_ptr<Transfer> transfer);

  struct Running;  // a transfer inside the multi handle

 private:
  enum class Op { Start, Resume, Abort };
  struct Command {
    Op op;
    std::shared_ptr<Transfer> transfer;
  };
  void push(Op op, std::shared_ptr<Transfer> transfer);
  void run();
  void runCommands();
  void startTransfer(const std::shared_ptr<Transfer>& t);
  void finishDone();
  void remove(void* easy);

  void* multi_ = nullptr;
  std::mutex mutex_;
  std::vector<Command> commands_;
  std::atomic<bool> stop_{false};
  std::vector<std::unique_ptr<Running>> running_;
  std::thread thread_;
};

}  // namespace engine
