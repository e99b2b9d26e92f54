/*
 * Runs the UI's rebuild in a fixed order and holds the two queues that feed it. Elements wait in
 * the layout or graphic queue until PerformUpdate takes them, drops the destroyed ones and runs
 * the rest stage by stage. Queues, hook ids and the layout flag sit in one static State. The first
 * canvas enabled on an engine installs the frame hooks, and the last one disabled removes them and
 * empties the queues.
 */
#include "engine/ui/CanvasUpdateRegistry.h"

#include <algorithm>

#include "engine/scene/Runtime.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/LayoutGroup.h"

namespace engine {
namespace {

// The id is stored beside the pointer because the pointer may dangle by the time the queue is
// taken; resolve the id before touching the element.
struct Queued {
  ObjectId id;
  CanvasElement* element;
};

struct State {
  std::vector<Queued> layout;
  std::vector<Queued> graphic;
  bool rebuildingLayout = false;
  Runtime* engine = nullptr;
  int hooks[2] = {0, 0};
};

State& S() {
  static State s;
  return s;
}

// An element already waiting is not added twice, so marking it dirty repeatedly in a frame costs
// one rebuild.
void Enqueue(std::vector<Queued>& queue, CanvasElement* element) {
  if (!element || !element->elementObject()) return;
  for (const Queued& q : queue)
    if (q.element == element) return;
  queue.push_back({element->elementObject()->id(), element});
}

int Depth(Transform* t) {
  int d = 0;
  for (; t; t = t->parent()) ++d;
  return d;
}

// Elements still alive, parents before children.
std::vector<CanvasElement*> Take(std::vector<Queued>& queue) {
  // Swapping empties the queue before any rebuild runs, so an element that queues itself again
  // during its own stage waits for the next update.
  std::vector<Queued> taken;
  taken.swap(queue);
  std::vector<std::pair<int, CanvasElement*>> live;
  for (const Queued& q : taken)
    if (Object::Resolve(q.id)) live.push_back({Depth(q.element->elementTransform()), q.element});
  // The sort is stable, so elements at equal depth keep the order they were queued in.
  std::stable_sort(live.begin(), live.end(), [](auto& a, auto& b) { return a.first < b.first; });
  std::vector<CanvasElement*> out;
  for (auto& [depth, e] : live) out.push_back(e);
  return out;
}

}  // namespace

void CanvasUpdateRegistry::RegisterCanvasElementForLayoutRebuild(CanvasElement* element) {
  Enqueue(S().layout, element);
}

void CanvasUpdateRegistry::RegisterCanvasElementForGraphicRebuild(CanvasElement* element) {
  Enqueue(S().graphic, element);
}

void CanvasUpdateRegistry::UnRegisterCanvasElementForRebuild(CanvasElement* element) {
  std::erase_if(S().layout, [&](const Queued& q) { return q.element == element; });
  std::erase_if(S().graphic, [&](const Queued& q) { return q.element == element; });
}

bool CanvasUpdateRegistry::IsRebuildingLayout() { return S().rebuildingLayout; }

void CanvasUpdateRegistry::PerformUpdate() {
  // Scalers go first because placement sizes the canvas by the scale factor they set.
  for (CanvasScaler* scaler : CanvasScaler::all()) scaler->Handle();
  for (Canvas* canvas : Canvas::all()) canvas->UpdatePlacement();

  S().rebuildingLayout = true;
  LayoutGroup::LayoutAll();
  std::vector<CanvasElement*> layout = Take(S().layout);
  // The stage is the outer loop: every element finishes one stage before any starts the next.
  for (CanvasUpdate stage : {CanvasUpdate::Prelayout, CanvasUpdate::Layout, CanvasUpdate::PostLayout})
    for (CanvasElement* e : layout) e->Rebuild(stage);
  for (CanvasElement* e : layout) e->LayoutComplete();
  S().rebuildingLayout = false;

  // Taken only after layout, so graphics queued by layout changes are still rebuilt in this
  // update.
  std::vector<CanvasElement*> graphic = Take(S().graphic);
  for (CanvasUpdate stage : {CanvasUpdate::PreRender, CanvasUpdate::LatePreRender})
    for (CanvasElement* e : graphic) e->Rebuild(stage);
  for (CanvasElement* e : graphic) e->GraphicUpdateComplete();

  for (Canvas* canvas : Canvas::all())
    if (canvas->isDrawUnit()) canvas->BuildBatches();
}

void CanvasUpdateRegistry::DrawOverlays() { Canvas::DrawOverlays(); }

void CanvasUpdateRegistry::CanvasEnabled() {
  State& s = S();
  Runtime* engine = Runtime::Current();
  // One pair of hooks serves all canvases, so later ones on the same engine add nothing.
  if (!engine || s.engine == engine) return;
  s.engine = engine;
  s.hooks[0] = engine->AddFrameHook(FramePhase::Render, [] { PerformUpdate(); });
  s.hooks[1] = engine->AddFrameHook(FramePhase::AfterRender, [] { DrawOverlays(); });
}

void CanvasUpdateRegistry::CanvasDisabled() {
  State& s = S();
  // The canvas must have left Canvas::all() before this call, or the last one would keep the hooks
  // installed.
  if (!Canvas::all().empty() || !s.engine) return;
  // If another engine is current, the stored pointer is dropped without being used.
  if (s.engine == Runtime::Current()) {
    s.engine->RemoveFrameHook(s.hooks[0]);
    s.engine->RemoveFrameHook(s.hooks[1]);
  }
  s.engine = nullptr;
  s.layout.clear();
  s.graphic.clear();
}

}  // namespace engine
