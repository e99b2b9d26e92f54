/*
 * Keeps a list of child dots in step with a page count and colours them by the current index.
 * Build adjusts the list, lays it out and paints, while ShowPage only repaints. Select merely
 * forwards to the page source, so the highlight moves once ShowPage is called in turn.
 */
#include "play/PageIndicator.h"

#include <algorithm>

#include "engine/scene/Transform.h"
#include "engine/ui/Image.h"
#include "play/PageSource.h"

namespace sprout {

using engine::SceneObject;

void PageIndicator::Build(int pages) {
  pages = std::max(0, pages);
  // Dots destroyed from outside are made again.
  std::erase_if(dots_, [](const engine::Handle<SceneObject>& d) { return d.isNull(); });
  while (static_cast<int>(dots_.size()) > pages) {
    engine::Destroy(dots_.back().get());
    dots_.pop_back();
  }
  while (static_cast<int>(dots_.size()) < pages) {
    auto* d = SceneObject::Create("Dot" + std::to_string(dots_.size()), engine::TransformKind::Rect);
    d->transform()->SetParent(transform(), false);
    d->AddComponent<engine::Image>();
    dots_.emplace_back(d);
  }
  const float pitch = dotSize + dotSpacing;
  for (int i = 0; i < pages; ++i) {
    auto* rect = dots_[static_cast<size_t>(i)]->transform()->asRect();
    rect->sizeDelta = {dotSize, dotSize};
    // Centres the row on x = 0: three dots at the default pitch of 28 sit at -28, 0 and 28.
    rect->setAnchoredPosition({(static_cast<float>(i) - static_cast<float>(pages - 1) / 2) * pitch, 0});
  }
  // Fewer pages than before pull the highlight back to the last dot.
  current_ = std::clamp(current_, 0, std::max(0, pages - 1));
  paint();
}

void PageIndicator::ShowPage(int index) {
  // Not clamped: an index outside the row leaves no dot highlighted.
  current_ = index;
  paint();
}

void PageIndicator::Select(int index) {
  if (source_) source_->ShowPage(index);
}

SceneObject* PageIndicator::dot(int index) const {
  if (index < 0 || index >= pageCount()) return nullptr;
  return dots_[static_cast<size_t>(index)].get();
}

void PageIndicator::paint() {
  for (int i = 0; i < pageCount(); ++i) {
    auto* d = dot(i);
    if (!d) continue;
    if (auto* image = d->GetComponent<engine::Image>()) {
      image->color = i == current_ ? currentColor : dotColor;
      image->SetVerticesDirty();
    }
  }
}

}  // namespace sprout
