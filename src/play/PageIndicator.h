// A row of dots under a paged view, the shown page's dot highlighted. Dots are child rectangles
// with an image each, kept between builds so that a view re-initialising every layout pass does
// not churn objects. Select asks the page source to show a page (a tapped dot).
#pragma once

#include <vector>

#include "engine/math/Color.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/scene/SceneObject.h"

namespace sprout {

class PageSource;

class PageIndicator : public engine::Component {
 public:
  float dotSize = 16;
  float dotSpacing = 12;
  engine::Color dotColor{1, 1, 1, 0.5f};
  engine::Color currentColor{1, 1, 1, 1};

  // The view that answers Select; its lifetime is the view's business (it clears it when it goes).
  void SetPageSource(PageSource* source) { source_ = source; }
  PageSource* pageSource() const { return source_; }
  void Build(int pages);
  void ShowPage(int index);
  void Select(int index);

  int pageCount() const { return static_cast<int>(dots_.size()); }
  int currentIndex() const { return current_; }
  engine::SceneObject* dot(int index) const;

  std::string typeName() const override { return "PageIndicator"; }

 protected:
  bool wantsFrameHooks() const override { return false; }

 private:
  void paint();

  PageSource* source_ = nullptr;
  std::vector<engine::Handle<engine::SceneObject>> dots_;
  int current_ = 0;
};

}  // namespace sprout
