// Multicast event: subscribers are called in subscription order; removing a subscriber while the
// event is being raised is safe (it is skipped from then on).
#pragma once

#include <functional>
#include <memory>
#include <vector>

namespace engine {

template <class... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;

  int Subscribe(Handler handler) {
    int token = nextToken_++;
    entries_->push_back({token, std::make_shared<Handler>(std::move(handler))});
    return token;
  }

  void Unsubscribe(int token) {
    auto& list = *entries_;
    for (auto it = list.begin(); it != list.end(); ++it)
      if (it->token == token) {
        *it->handler = nullptr;
        list.erase(it);
        return;
      }
  }

  void Clear() {
    for (auto& e : *entries_) *e.handler = nullptr;
    entries_->clear();
  }

  void Raise(Args... args) const {
    auto snapshot = *entries_;
    for (auto& e : snapshot)
      if (*e.handler) (*e.handler)(args...);
  }

  std::size_t size() const { return entries_->size(); }

 private:
  struct Entry {
    int token;
    std::shared_ptr<Handler> handler;
  };
  std::shared_ptr<std::vector<Entry>> entries_ = std::make_shared<std::vector<Entry>>();
  int nextToken_ = 1;
};

}  // namespace engine
