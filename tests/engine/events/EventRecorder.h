// A component that writes "<object>.<event>" for every pointer event it receives, for tests of
// routing order.
#pragma once

#include <string>
#include <vector>

#include "engine/events/PointerHandlers.h"
#include "engine/scene/Component.h"
#include "engine/scene/SceneObject.h"

namespace testing_support {

using Log = std::vector<std::string>;

// Writes "<object>.<event>" for every pointer event it receives.
class Recorder : public engine::Component,
                 public engine::PointerDownHandler,
                 public engine::PointerUpHandler,
                 public engine::PointerClickHandler,
                 public engine::PointerEnterHandler,
                 public engine::PointerExitHandler,
                 public engine::InitializePotentialDragHandler,
                 public engine::BeginDragHandler,
                 public engine::DragHandler,
                 public engine::EndDragHandler,
                 public engine::DropHandler {
 public:
  // The log is borrowed and must outlive the recorder. Several recorders can share one log, and
  // its lines then show the order of events across objects.
  explicit Recorder(Log* log) : log_(log) {}
  // With ten handler interfaces, an object carrying this component can receive press, click,
  // hover, drag and drop events. Scroll is not among them, so a scroll test needs its own handler.
  void OnPointerDown(engine::PointerEventData& d) override { note("down", d); }
  void OnPointerUp(engine::PointerEventData& d) override { note("up", d); }
  void OnPointerClick(engine::PointerEventData& d) override { note("click", d); }
  void OnPointerEnter(engine::PointerEventData& d) override { note("enter", d); }
  void OnPointerExit(engine::PointerEventData& d) override { note("exit", d); }
  void OnInitializePotentialDrag(engine::PointerEventData& d) override { note("init", d); }
  void OnBeginDrag(engine::PointerEventData& d) override { note("begin", d); }
  void OnDrag(engine::PointerEventData& d) override { note("drag", d); }
  void OnEndDrag(engine::PointerEventData& d) override { note("end", d); }
  void OnDrop(engine::PointerEventData& d) override { note("drop", d); }

 private:
  // Reads the object's name when the event arrives, so a down on "button" adds "button.down". The
  // event data is left out: the log tells receiver and order, not position or click count.
  void note(const char* event, engine::PointerEventData&) {
    log_->push_back(sceneObject()->name() + "." + event);
  }
  Log* log_;
};

}  // namespace testing_support
