// What a page indicator asks of the view whose pages it shows.
#pragma once

namespace sprout {

class PageSource {
 public:
  virtual ~PageSource() = default;
  virtual void ShowPage(int index) = 0;
  virtual bool PageIsLoop() const = 0;
};

}  // namespace sprout
