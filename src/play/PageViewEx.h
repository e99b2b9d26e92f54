// A scroll view whose content holds one child per page: a drag or a flick moves to the
// neighbouring page and the content then glides there, covering a fixed fraction of the remaining
// way each frame. With isLoop an end child is moved to the other end while dragging, so the pages
// never run out.
#pragma once

#include <functional>
#include <optional>

#include "engine/events/PointerEventData.h"
#include "engine/events/PointerHandlers.h"
#include "engine/ui/ScrollRect.h"
#include "play/PageSource.h"

namespace sprout {

class PageIndicator;

class PageViewEx : public engine::ScrollRect,
                   public engine::PointerUpHandler,
                   public engine::PointerExitHandler,
                   public PageSource {
 public:
  // A flick must cover more than this many screen pixels from the press.
  static constexpr float kFlickMinPixels = 50;

  float nextPageDuring = 0.2f;
  float nextPageDistance = 0.5f;
  float nextPageDelta = 0.5f;
  float m_dragTime = 0;
  bool m_drag = false;
  engine::Vector2 m_end{0, 0};
  int m_totalPage = 0;
  int m_currentPage = 0;
  bool _enableUpdate = false;
  engine::Vector2 m_contentPos{0, 0};
  std::optional<engine::PointerEventData> m_dragEventData;
  engine::Handle<PageIndicator> pageIndicator;
  float pageDamp = 0.2f;
  bool dragEnableOutSide = true;
  bool autoInit = true;
  bool isLoop = false;
  engine::SceneEvent onScrollOver;
  engine::SceneEvent onPageChange;
  engine::SceneEvent onNextPageChange;
  engine::SceneEvent onPrevPageChange;
  std::function<void(engine::Vector2)> onBeginDragAction;
  std::function<void(engine::Vector2)> onDragAction;
  std::function<void(engine::Vector2)> onEndDragAction;
  engine::Vector2 _ChildPosDelta{0, 0};
  bool m_isIn = false;

  ~PageViewEx() override;

  PageViewEx* Init(int page = 0);
  void GotoPage(int pageIndex, bool anim = true);
  void ShowPage(int index) override { GotoPage(index, true); }
  void NextPage();
  void PrevPage();
  bool HasNextPage() const;
  bool HasPrevPage() const;
  bool PageIsLoop() const override { return isLoop; }
  void CheckLoopEx(bool isNext);

  int currentPage() const;
  int currentRealPage() const { return m_currentPage; }
  int totalPage() const { return m_totalPage; }

  void OnBeginDrag(engine::PointerEventData& data) override;
  void OnDrag(engine::PointerEventData& data) override;
  void OnEndDrag(engine::PointerEventData& data) override;
  void OnPointerUp(engine::PointerEventData& data) override { OnEndDrag(data); }
  void OnPointerExit(engine::PointerEventData& data) override;
  void OnScroll(engine::PointerEventData& data) override;
  void Rebuild(engine::CanvasUpdate stage) override;
  void LateUpdate() override;

  std::string typeName() const override { return "PageViewEx"; }

 protected:
  void onFocus(bool hasFocus) override;

 private:
  bool hasRaycastTarget() const;
  bool multiTouch() const;
  void checkLoop(engine::Vector2 movement);
  // The four moves of the endless pages; each checks its own condition.
  void moveLastBeforeFirstX();
  void moveFirstAfterLastX();
  void moveLastAboveFirstY();
  void moveFirstBelowLastY();
  float spacing() const;
  engine::Vector2 positionOf(engine::RectTransform* child) const;
  engine::RectTransform* child(int index) const;
};

}  // namespace sprout
