/*
 * Feeds finger and mouse events through a running engine and compares the handler calls they
 * cause, mostly as an ordered log of "object.event" strings. The main fixture holds one event
 * system and one UI raycaster made of plain rectangles; a test registers its targets there, queues
 * input and steps a frame, and the handlers append to the shared log. Since rectangles registered
 * earlier lie in front, the order in which a test creates overlapping targets matters. The last
 * fixture starts without an event system and checks the warning that pointer targets then cause.
 */
#include "engine/events/EventSystem.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/events/EventRecorder.h"
#include "engine/events/PointerHandlers.h"
#include "engine/events/RectRaycaster.h"
#include "engine/input/Input.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollRect.h"
#include "support/EngineFixture.h"
#include "support/LogCapture.h"

namespace {

using engine::InputEvent;
using engine::PointerEventData;
using engine::Rect;
using engine::SceneObject;
using testing_support::RectRaycaster;

using testing_support::Log;
using testing_support::Recorder;

// Only hears clicks, downs and ups: a button.
class ClickOnly : public engine::Component,
                  public engine::PointerDownHandler,
                  public engine::PointerUpHandler,
                  public engine::PointerClickHandler {
 public:
  // The log is borrowed, so it has to outlive the component.
  explicit ClickOnly(Log* log) : log_(log) {}
  void OnPointerDown(PointerEventData&) override { log_->push_back(sceneObject()->name() + ".down"); }
  void OnPointerUp(PointerEventData&) override { log_->push_back(sceneObject()->name() + ".up"); }
  // The click count goes into the entry, so a second quick click reads "button.click2".
  void OnPointerClick(PointerEventData& d) override {
    log_->push_back(sceneObject()->name() + ".click" + std::to_string(d.clickCount));
  }

 private:
  Log* log_;
};

class EventSystemTest : public testing_support::EngineTest {
 protected:
  EventSystemTest() {
    system = SceneObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
    ui = SceneObject::Create("UIRaycaster")->AddComponent<RectRaycaster>();
  }

  // Makes a target that records its events and registers it with the given raycaster, or with `ui`
  // when that is null. Call it for the front object first where rectangles overlap.
  SceneObject* object(const std::string& name, Rect rect, RectRaycaster* raycaster = nullptr) {
    SceneObject* o = SceneObject::Create(name);
    o->AddComponent<Recorder>(&log);
    (raycaster ? raycaster : ui)->Add(o, rect);
    return o;
  }
  // One finger event, then a frame.
  void finger(InputEvent::Type type, float x, float y, int id = 0) {
    engine().input().Queue(InputEvent::Finger(type, id, {x, y}));
    step();
  }
  void down(float x, float y) { finger(InputEvent::Type::Down, x, y); }
  void move(float x, float y) { finger(InputEvent::Type::Move, x, y); }
  void up(float x, float y) { finger(InputEvent::Type::Up, x, y); }

  Log log;
  engine::EventSystem* system = nullptr;
  RectRaycaster* ui = nullptr;
};

TEST_F(EventSystemTest, PressGoesToTheTopmostHitAcrossRaycasters) {
  struct Case {
    const char* name;
    engine::RaycasterKind backKind;
    int frontPriority, backPriority;
    const char* pressed;
  };
  // Both targets cover the same rectangle, so only kind and priority can decide. In the third case
  // the back raycaster's priority of 1 beats 0, although it is a physics one.
  const Case cases[] = {
      {"UI over a 2D collider", engine::RaycasterKind::Physics2D, 0, 0, "front.down"},
      {"UI over a 3D collider", engine::RaycasterKind::Physics3D, 0, 0, "front.down"},
      {"a higher sort priority wins over the kind", engine::RaycasterKind::Physics2D, 0, 1, "back.down"},
      {"between two UI raycasters the higher priority wins", engine::RaycasterKind::UI, 2, 1, "front.down"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* other = SceneObject::Create("Other")->AddComponent<RectRaycaster>();
    other->rayKind = c.backKind;
    other->sortPriority = c.backPriority;
    // `ui` lives through all the cases, so its priority is set anew each time and does not carry
    // over.
    ui->sortPriority = c.frontPriority;
    // The other raycaster is enabled last, so list order alone would not put it behind.
    SceneObject* front = object("front", {0, 0, 100, 100});
    SceneObject* back = object("back", {0, 0, 100, 100}, other);
    log.clear();
    down(50, 50);
    // Ends the press before the targets are destroyed, so the next case starts with no finger
    // down.
    up(50, 50);
    ASSERT_FALSE(log.empty());
    EXPECT_NE(std::find(log.begin(), log.end(), c.pressed), log.end());
    // Finding the expected entry is not enough: exactly one down in total shows that the press did
    // not also reach the object behind.
    EXPECT_EQ(
        std::count_if(log.begin(), log.end(), [](const std::string& s) { return s.ends_with(".down"); }), 1);
    // The rectangles registered for destroyed targets stay in `ui`, but its Raycast skips ids that
    // no longer resolve, so they cannot hit in the next case.
    engine::DestroyImmediate(front);
    engine::DestroyImmediate(back);
    engine::DestroyImmediate(other->sceneObject());
  }
}

TEST_F(EventSystemTest, HitsOfSeveralRaycastersSortByOneKey) {
  auto* other = SceneObject::Create("Other")->AddComponent<RectRaycaster>();
  auto hit = [](RectRaycaster* module, int layer, int order, float distance, int depth, float index) {
    engine::RaycastResult r;
    r.module = module;
    r.sortingLayer = layer;
    r.sortingOrder = order;
    r.distance = distance;
    r.depth = depth;
    r.index = index;
    return r;
  };
  // Named by the place each must end in.
  std::vector<engine::RaycastResult> hits = {
      hit(ui, 0, 0, 5, 0, 0),     // 4: farther
      hit(other, 0, 0, 1, 0, 1),  // 2: nearer
      hit(ui, 0, 0, 1, 0, 2),     // 3: as near, a later index
      hit(other, 1, 0, 9, 0, 0),  // 0: a higher sorting layer wins over distance
      hit(ui, 0, 3, 9, 0, 3),     // 1: then the higher order
  };
  // The final places travel in displayIndex, used here as a tag: hits[0] must end at 4 and hits[3]
  // at 0. Depth, raycaster kind and priority are the same for all hits, which leaves layer, order,
  // distance and index to decide.
  std::vector<int> expected = {4, 2, 3, 0, 1};
  std::vector<int> tags(hits.size());
  for (std::size_t i = 0; i < hits.size(); ++i) hits[i].displayIndex = expected[i];
  engine::EventSystem::SortResults(hits);
  for (std::size_t i = 0; i < hits.size(); ++i) tags[i] = hits[i].displayIndex;
  EXPECT_EQ(tags, (std::vector<int>{0, 1, 2, 3, 4}));
}

TEST_F(EventSystemTest, WithinOneRaycasterItsOwnOrderDecidesAndHandlersAreFoundUpTheHierarchy) {
  // The label is in front and has no handler: its press goes to the nearest ancestor with one.
  SceneObject* panel = SceneObject::Create("panel");
  panel->AddComponent<Recorder>(&log);
  SceneObject* label = SceneObject::Create("label");
  label->transform()->SetParent(panel->transform());
  ui->Add(label, {0, 0, 50, 50});
  ui->Add(panel, {0, 0, 200, 200});
  down(25, 25);
  up(25, 25);
  // The panel is entered once, though both its own rectangle and its child's are under the finger.
  // Enter comes before the press, and lifting the finger ends the hover, so exit comes last.
  EXPECT_EQ(log, (Log{"panel.enter", "panel.down", "panel.init", "panel.up", "panel.click", "panel.exit"}));
}

TEST_F(EventSystemTest, ClickOnlyWhenReleasedOverThePressedObjectBeforeADragBegins) {
  struct Case {
    const char* name;
    float moveTo, releaseAt;
    bool click, drag;
  };
  // Every press starts at (50, 50). A move of 8 pixels still clicks and one of 20 drags, so the
  // default threshold has to lie between them. The last case jumps far away only with the release,
  // which must not begin a drag either.
  const Case cases[] = {
      {"still", 50, 50, true, false},
      {"a move under the threshold", 58, 58, true, false},
      {"a move past the threshold", 70, 50, false, true},
      {"released over nothing", 50, 150, false, false},
  };
  object("target", {0, 0, 100, 100});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log.clear();
    down(50, 50);
    move(c.moveTo, 50);
    // Only the last case also changes y, which puts the release at (150, 150), outside the target.
    up(c.releaseAt, c.releaseAt == 150 ? 150 : 50);
    EXPECT_EQ(std::count(log.begin(), log.end(), "target.click"), c.click ? 1 : 0);
    EXPECT_EQ(std::count(log.begin(), log.end(), "target.begin"), c.drag ? 1 : 0);
    // The pressed object hears its up in every case, even when the finger is released somewhere
    // else.
    EXPECT_EQ(std::count(log.begin(), log.end(), "target.up"), 1);
  }
}

TEST_F(EventSystemTest, DragRunsBeginDragDropEndInOrderAndTheButtonUnderItIsReleasedAtTheStart) {
  // A button inside a draggable card, dragged onto a slot.
  SceneObject* card = SceneObject::Create("card");
  card->AddComponent<Recorder>(&log);
  SceneObject* button = SceneObject::Create("button");
  button->transform()->SetParent(card->transform());
  // The button handles presses but no drags, so one finger gets two receivers: the button for the
  // press and the card for the drag.
  button->AddComponent<ClickOnly>(&log);
  ui->Add(button, {40, 40, 20, 20});  // in front of the card
  ui->Add(card, {0, 0, 100, 100});
  object("slot", {300, 0, 100, 100});
  down(50, 50);
  // 30 pixels are enough to begin the drag while the finger is still over the card. In this one
  // frame the card gets its begin, the button its up, and the card its first drag.
  move(80, 50);
  move(350, 50);
  up(350, 50);
  // On the second move the hover changes from card to slot before the drag is sent. At the release
  // the slot gets its drop before the card's end, and the button gets no click because its press
  // was already given up.
  EXPECT_EQ(log, (Log{"card.enter", "button.down", "card.init", "card.begin", "button.up", "card.drag",
                      "card.exit", "slot.enter", "card.drag", "slot.drop", "card.end", "slot.exit"}));
}

TEST_F(EventSystemTest, LosingFocusMidDragEndsItWithoutADropOrClick) {
  object("card", {0, 0, 100, 100});
  object("slot", {200, 0, 100, 100});
  down(50, 50);
  // A single move both begins the drag and puts the finger over the slot, so a normal release here
  // would drop.
  move(250, 50);
  log.clear();
  engine().SetFocus(false);
  step();
  // The card was pressed as well as dragged, so it gets its up and then its end. The slot hears
  // only that the pointer left, with no drop although it was under the finger.
  EXPECT_EQ(log, (Log{"card.up", "card.end", "slot.exit"}));
}

TEST_F(EventSystemTest, AHandlerThatStartsDraggingOnPressGetsDragsAtOnceAndNoBeginDrag) {
  // As a drag component that follows the finger from the press on.
  struct DragOnPress : engine::Component,
                       engine::PointerDownHandler,
                       engine::PointerUpHandler,
                       engine::BeginDragHandler,
                       engine::DragHandler,
                       engine::EndDragHandler {
    Log* log = nullptr;
    void OnPointerDown(PointerEventData& d) override {
      log->push_back("down");
      // Setting the flag during the press puts the pointer in the dragging state before any move,
      // so the step that would send a begin is passed over.
      d.dragging = true;
    }
    void OnPointerUp(PointerEventData&) override { log->push_back("up"); }
    void OnBeginDrag(PointerEventData&) override { log->push_back("begin"); }
    void OnDrag(PointerEventData&) override { log->push_back("drag"); }
    void OnEndDrag(PointerEventData&) override { log->push_back("end"); }
  };
  SceneObject* card = SceneObject::Create("card");
  card->AddComponent<DragOnPress>()->log = &log;
  ui->Add(card, {0, 0, 100, 100});
  down(50, 50);
  move(52, 50);  // under the threshold: already a drag
  move(80, 50);
  up(80, 50);
  // One drag for each of the two moves, the first of them only 2 pixels long, then the up before
  // the end.
  EXPECT_EQ(log, (Log{"down", "drag", "drag", "up", "end"}));
}

TEST_F(EventSystemTest, EnterAndExitStopAtTheCommonAncestor) {
  // The children are in front of their parent.
  SceneObject* a = object("a", {0, 0, 100, 100});
  SceneObject* b = object("b", {200, 0, 100, 100});
  SceneObject* parent = object("parent", {0, 0, 300, 100});
  a->transform()->SetParent(parent->transform());
  b->transform()->SetParent(parent->transform());
  // Mouse hover: no button.
  auto hover = [&](float x) {
    engine().input().Queue(InputEvent::Mouse(InputEvent::Type::Move, 0, {x, 50}));
    step();
  };
  hover(50);
  // Enter runs from the innermost object outwards.
  EXPECT_EQ(log, (Log{"a.enter", "parent.enter"}));
  log.clear();
  // Moves straight from one child to the other. The parent holds both, so it stays hovered and
  // hears neither an exit nor an enter.
  hover(250);
  EXPECT_EQ(log, (Log{"a.exit", "b.enter"}));
  log.clear();
  // x = 150 lies in the gap between a, which ends at 100, and b, which starts at 200. The parent
  // was already entered, so it is not entered again.
  hover(150);  // only the parent
  EXPECT_EQ(log, (Log{"b.exit"}));
  log.clear();
  // Beyond the parent's right edge at 300 nothing is hit, and only now does the parent hear its
  // exit.
  hover(500);
  EXPECT_EQ(log, (Log{"parent.exit"}));
}

TEST_F(EventSystemTest, RepeatedQuickPressesCountClicks) {
  SceneObject* button = SceneObject::Create("button");
  button->AddComponent<ClickOnly>(&log);
  ui->Add(button, {0, 0, 100, 100});
  // A press and its release take one frame each, so the next press follows soon enough to continue
  // the sequence and the counts run 1, 2, 3.
  for (int i = 0; i < 3; ++i) {
    down(50, 50);
    up(50, 50);
  }
  step(30);  // half a second: the sequence ends
  down(50, 50);
  up(50, 50);
  // The last click carries 1 again: after the pause the count starts over, though place and button
  // are the same.
  EXPECT_EQ(log,
            (Log{"button.down", "button.up", "button.click1", "button.down", "button.up", "button.click2",
                 "button.down", "button.up", "button.click3", "button.down", "button.up", "button.click1"}));
}

TEST_F(EventSystemTest, PointerOverUICountsUIRaycastersOnlyAndIsKnownBeforeTheUpdates) {
  auto* physics = SceneObject::Create("Physics")->AddComponent<RectRaycaster>();
  physics->rayKind = engine::RaycasterKind::Physics2D;
  object("button", {0, 0, 100, 100});
  object("sprite", {0, 0, 400, 400}, physics);

  // What a per-frame hook sees in the frame of the press.
  struct Probe : engine::Component {
    std::vector<bool> seen;
    void onUpdate() override {
      // Asks in the very frame of the press. If routing came after the updates, the press on the
      // button would still read as not over UI and the first entry would be false.
      if (engine::Input::GetMouseButtonDown(0))
        seen.push_back(engine::EventSystem::current()->IsPointerOverGameObject(0));
    }
  };
  auto* probe = SceneObject::Create("probe")->AddComponent<Probe>();
  down(50, 50);  // over the button and the sprite
  up(50, 50);
  down(300, 300);  // over the sprite only
  // The finger is still down and does hit the sprite, but that hit comes from a physics raycaster.
  EXPECT_FALSE(system->IsPointerOverGameObject(0));
  up(300, 300);
  EXPECT_EQ(probe->seen, (std::vector<bool>{true, false}));
  EXPECT_FALSE(system->IsPointerOverGameObject(7));  // a finger never seen

  // Destroying the event system's object also clears the current instance, so callers of current()
  // have to expect null.
  engine::DestroyImmediate(system->sceneObject());
  EXPECT_EQ(engine::EventSystem::current(), nullptr);
}

TEST_F(EventSystemTest, AComponentCanRaycastAPointerItBuildsItself) {
  auto* physics = SceneObject::Create("Physics")->AddComponent<RectRaycaster>();
  physics->rayKind = engine::RaycasterKind::Physics2D;
  SceneObject* sprite = object("sprite", {0, 0, 400, 400}, physics);
  SceneObject* button = object("button", {0, 0, 100, 100});
  PointerEventData data;
  // No event routing fills this data, so the test sets the positions itself before asking for
  // hits.
  data.position = data.pressPosition = {50, 50};
  std::vector<engine::RaycastResult> all, uiOnly;
  // Collects the hits of both raycasters front to back: the button comes first although the sprite
  // was created before it. RaycastUI below keeps only the UI hit.
  engine::EventSystem::RaycastAll(data, all);
  engine::EventSystem::RaycastUI(data, uiOnly);
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].gameObject, button);
  EXPECT_EQ(all[1].gameObject, sprite);
  ASSERT_EQ(uiOnly.size(), 1u);
  EXPECT_EQ(uiOnly[0].gameObject, button);
  EXPECT_TRUE(log.empty());  // raycasting sends nothing
}

TEST_F(EventSystemTest, AnObjectDestroyedByAHandlerGetsNoFurtherEvents) {
  // Destroys its own object as soon as a drag begins.
  struct SelfDestroying : engine::Component,
                          engine::BeginDragHandler,
                          engine::DragHandler,
                          engine::EndDragHandler {
    Log* log = nullptr;
    void OnBeginDrag(PointerEventData&) override {
      log->push_back("begin");
      // The object is gone before the handler returns, so the routing that called it must not use
      // it again, not even for the drag that would follow in the same frame.
      engine::DestroyImmediate(sceneObject());
    }
    void OnDrag(PointerEventData&) override { log->push_back("drag"); }
    void OnEndDrag(PointerEventData&) override { log->push_back("end"); }
  };
  SceneObject* card = SceneObject::Create("card");
  card->AddComponent<SelfDestroying>()->log = &log;
  ui->Add(card, {0, 0, 100, 100});
  down(50, 50);
  move(90, 50);
  move(120, 50);
  up(120, 50);
  // Two more events come after the begin, a move and a release. Neither a drag nor an end reaches
  // the destroyed card.
  EXPECT_EQ(log, (Log{"begin"}));
  // The data kept for finger 0 is still there, but its drag target reads as null instead of
  // pointing at the dead object.
  EXPECT_EQ(system->pointerData(0)->liveDrag(), nullptr);
}

TEST_F(EventSystemTest, AHandlerMayDisableTheEventSystemWhileItRoutes) {
  struct Blocker : engine::Component, engine::PointerDownHandler {
    void OnPointerDown(PointerEventData&) override { engine::EventSystem::current()->setEnabled(false); }
  };
  SceneObject* target = object("target", {0, 0, 100, 100});
  // The target now carries a recorder and the blocker. The first press is logged and switches
  // routing off.
  target->AddComponent<Blocker>();
  // Two fingers in one frame: the second is not routed once the first disabled routing.
  engine().input().Queue(InputEvent::Finger(InputEvent::Type::Down, 0, {50, 50}));
  engine().input().Queue(InputEvent::Finger(InputEvent::Type::Down, 1, {60, 60}));
  step();
  EXPECT_EQ(std::count(log.begin(), log.end(), "target.down"), 1);
  // Disabling drops what was known about the pointers, so finger 0 has no data left.
  EXPECT_EQ(system->pointerData(0), nullptr);
  step();
  system->setEnabled(true);
  // Finger 0 lifts only after routing is back on. Its press is no longer known, so the target
  // hears no up.
  finger(InputEvent::Type::Up, 50, 50, 0);
  EXPECT_EQ(std::count(log.begin(), log.end(), "target.up"), 0);  // the press was forgotten
}

TEST_F(EventSystemTest, TheWheelScrollsTheNearestScrollHandlerUnderTheMouse) {
  struct Scrolled : engine::Component, engine::ScrollHandler {
    std::vector<float> seen;
    void OnScroll(PointerEventData& d) override { seen.push_back(d.scrollDelta.y); }
  };
  SceneObject* view = SceneObject::Create("view");
  auto* scrolled = view->AddComponent<Scrolled>();
  SceneObject* item = SceneObject::Create("item");
  item->transform()->SetParent(view->transform());
  // Only the item can be hit, and it has no scroll handler, so the event has to climb to the view.
  ui->Add(item, {0, 0, 100, 100});
  // Moves the mouse and queues two wheel events in one frame. They have to arrive as one call with
  // their sum: wheel(50, 1) gives a single scroll of 2.
  auto wheel = [&](float x, float dy) {
    engine().input().Queue(InputEvent::Mouse(InputEvent::Type::Move, 0, {x, 50}));
    engine().input().Queue({InputEvent::Type::Scroll, InputEvent::Source::Mouse, 0, {0, dy}});
    engine().input().Queue({InputEvent::Type::Scroll, InputEvent::Source::Mouse, 0, {0, dy}});
    step();
  };
  wheel(50, 1);
  step();          // no wheel this frame: no scroll event
  wheel(500, -1);  // off the view
  // The single entry also shows that neither the frame without a wheel nor the wheel at x = 500
  // reached the view.
  EXPECT_EQ(scrolled->seen, (std::vector<float>{2}));
}

TEST_F(EventSystemTest, AThrowingHandlerIsLoggedAndRoutingGoesOn) {
  struct Throwing : engine::Component, engine::PointerDownHandler {
    void OnPointerDown(PointerEventData&) override { throw std::runtime_error("broken handler"); }
  };
  SceneObject* target = object("target", {0, 0, 100, 100});
  target->AddComponent<Throwing>();
  // Created before the press, so that it is in place when the handler throws.
  engine::LogCapture logs;
  down(50, 50);
  up(50, 50);
  EXPECT_TRUE(logs.contains("broken handler"));
  // The click still arrives, so the exception did not undo the press or stop the later events.
  EXPECT_NE(std::find(log.begin(), log.end(), "target.click"), log.end());
}

TEST_F(EventSystemTest, DragThresholdIsSettableAndAHandlerMayWaiveIt) {
  struct Eager : engine::Component,
                 engine::InitializePotentialDragHandler,
                 engine::BeginDragHandler,
                 engine::DragHandler {
    int begun = 0;
    // Runs on the press, before any move, so the very first pixel of movement already begins the
    // drag.
    void OnInitializePotentialDrag(PointerEventData& d) override { d.useDragThreshold = false; }
    void OnBeginDrag(PointerEventData&) override { ++begun; }
    void OnDrag(PointerEventData&) override {}
  };
  SceneObject* view = SceneObject::Create("view");
  auto* eager = view->AddComponent<Eager>();
  ui->Add(view, {0, 0, 100, 100});
  down(50, 50);
  move(51, 50);
  EXPECT_EQ(eager->begun, 1);
  up(51, 50);

  SceneObject* card = object("card", {200, 0, 100, 100});
  (void)card;
  // The waiver above held for that press alone: the card, pressed with the same finger id, is
  // measured against the threshold again. From x = 250, a move to 280 is 30 pixels and stays below
  // 40, while 291 makes 41 and begins the drag.
  system->pixelDragThreshold = 40;
  down(250, 50);
  move(280, 50);
  EXPECT_EQ(std::count(log.begin(), log.end(), "card.begin"), 0);
  move(291, 50);
  EXPECT_EQ(std::count(log.begin(), log.end(), "card.begin"), 1);
  up(291, 50);
}

}  // namespace

// A pointer target in a scene without an event system would never hear a pointer: the first frame
// names it once; one with an event system, or one that gets one before the next frame, is quiet.
class PointerTargetWithoutEventSystemTest : public testing_support::EngineTest {};

TEST_F(PointerTargetWithoutEventSystemTest, EachTargetIsNamedOnceAtTheFirstFrame) {
  engine::LogCapture logs;
  SceneObject* button = SceneObject::Create("PlayButton");
  button->AddComponent<engine::Button>();
  SceneObject* scroll = SceneObject::Create("List");
  scroll->AddComponent<engine::ScrollRect>();
  EXPECT_EQ(logs.count("has no event system"), 0) << "not before the frame: one may still come";
  // The check belongs to the frame and not to AddComponent, which leaves time to add an event
  // system after the targets.
  step();
  EXPECT_EQ(
      logs.count("EventSystem>> PlayButton (Button) takes pointer events, but its scene has no event system"),
      1);
  EXPECT_EQ(logs.count("EventSystem>> List (ScrollRect) takes pointer events"), 1);
  // Enabled again, or frames later: still the one warning each.
  button->SetActive(false);
  // Enabling the button again could count as a new target. The total must stay at two, one warning
  // for each object.
  button->SetActive(true);
  step(3);
  EXPECT_EQ(logs.count("takes pointer events"), 2);

  // One that arrives with its event system in the same frame, or in a scene that has one.
  SceneObject::Create("Late")->AddComponent<engine::Button>();
  // "Late" was added before this event system and "Later" after it. Both have one by the next
  // frame, so the total of two warnings does not grow.
  SceneObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
  SceneObject::Create("Later")->AddComponent<engine::Button>();
  step(2);
  EXPECT_EQ(logs.count("takes pointer events"), 2);
}
