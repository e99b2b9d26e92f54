/*
 * Checks that a JSON template becomes a live object tree, and back again, through the static calls
 * of TemplateLoader. Sample copies two of its fields in its creation hook, so a test can tell what
 * was already set when the hook ran. It is known to a private registry, which has to be passed to
 * the calls whose templates name Test.Sample. Two outcomes are kept apart: an unknown component
 * type or an unsuitable field value is logged and skipped while the object is still built, whereas
 * a malformed node fails the whole call and must leave neither objects nor suspended hooks behind.
 */
#include "engine/templates/TemplateLoader.h"

#include <gtest/gtest.h>

#include "engine/reflect/Registry.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "support/EngineFixture.h"

using namespace engine;
using nlohmann::json;

namespace {

// The values leave a gap, so Busy (3) differs from its position in the list (1). A loader that
// stored the position would fail the mood check.
enum class Mood { Calm = 0, Busy = 3 };

// A component with one field of each kind a template can set.
class Sample : public Component {
 public:
  int count = 0;
  float speed = 0;
  bool flag = false;
  std::string label;
  Vector3 offset{0, 0, 0};
  Color tint{1, 1, 1, 1};
  Mood mood = Mood::Calm;
  std::vector<int> steps;
  Handle<SceneObject> target;
  Handle<Sample> peer;
  std::shared_ptr<std::string> icon;
  // What the fields held when the creation hook ran.
  int countAtCreate = -1;
  // False both when the hook never ran and when it ran too early; countAtCreate tells the two
  // apart, since it stays -1 without a hook.
  bool peerSetAtCreate = false;
  std::string typeName() const override { return "Sample"; }

 protected:
  // Takes a snapshot instead of asserting here, because the hook runs inside the loader's call,
  // before the test has a pointer to the component.
  void onCreate() override {
    countAtCreate = count;
    peerSetAtCreate = static_cast<bool>(peer);
  }
};

// The sample's own registry: a class registered in the global one would reach every later test
// of the process (the script binder refuses its asset field).
Registry& sampleRegistry() {
  // Built on first use and kept until the process ends, so the registration outlives the single
  // test that triggered it.
  static Registry registry;
  return registry;
}

void registerSample() {
  // The fixture calls this before each test while the registry lives on, so the flag keeps the
  // enum and the class from being registered a second time.
  static bool done = false;
  if (done) return;
  done = true;
  Registry& r = sampleRegistry();
  r.enumeration<Mood>("Test.Mood", {{"Calm", 0}, {"Busy", 3}});
  r.cls<Sample>("Test.Sample")
      .base<Component>()
      .field("count", &Sample::count)
      .field("speed", &Sample::speed)
      .field("flag", &Sample::flag)
      .field("label", &Sample::label)
      .field("offset", &Sample::offset)
      .field("tint", &Sample::tint)
      .field("mood", &Sample::mood)
      .field("steps", &Sample::steps)
      .field("target", &Sample::target)
      .field("peer", &Sample::peer)
      .field("icon", &Sample::icon);
}

// The root's component refers to a child, so its references can be resolved only after that child
// exists. The two forms differ on purpose: "target" finds an object by its id, "peer" finds a
// component by name path plus type. The child is inactive and its component disabled, which lets
// one template also cover the case where the hook must not run yet.
const char* kTemplate = R"({
  "name": "Panel", "id": "panel",
  "transform": {"position": [1, 2, 3], "euler": [0, 90, 0], "scale": [2, 2, 2]},
  "components": [{"type": "Test.Sample", "fields": {
      "count": 7, "speed": 2.5, "flag": true, "label": "hello", "offset": [1, 0, -1],
      "tint": [1, 0, 0, 0.5], "mood": "Busy", "steps": [1, 2, 3],
      "target": {"ref": "button"}, "peer": {"ref": "Panel/Button", "component": "Test.Sample"},
      "icon": {"asset": "star.png"}}}],
  "children": [
    {"name": "Button", "id": "button", "active": false,
     "components": [{"type": "Test.Sample", "enabled": false, "fields": {"count": 1}}]}
  ]})";

// The built root, or null when the template failed (the message is in the log).
SceneObject* orNull(const Result<SceneObject*>& built) { return built ? *built : nullptr; }

}  // namespace

class TemplateLoaderTest : public testing_support::EngineTest {
 protected:
  void SetUp() override { registerSample(); }
  // Stands in for real asset loading: "star.png" becomes a shared string "asset:star.png", so the
  // icon field proves both that the resolver was called and which name it was given.
  AssetResolver assets = [](const std::string& name, const TypeDesc&) -> Value {
    return AssetRef::Of(std::make_shared<std::string>("asset:" + name));
  };
};

// Loads the full template once and compares the fields with the JSON, then uses the snapshots from
// the hook to check the order of work: fields, references, hook.
TEST_F(TemplateLoaderTest, InstantiatesFieldsReferencesAndAssetsBeforeCreationHooks) {
  SceneObject* panel = orNull(TemplateLoader::Instantiate(json::parse(kTemplate), nullptr, assets, sampleRegistry()));
  ASSERT_NE(panel, nullptr);
  auto* s = panel->GetComponent<Sample>();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->count, 7);
  EXPECT_FLOAT_EQ(s->speed, 2.5f);
  EXPECT_TRUE(s->flag);
  EXPECT_EQ(s->label, "hello");
  EXPECT_EQ(s->offset, (Vector3{1, 0, -1}));
  EXPECT_EQ(s->mood, Mood::Busy);
  EXPECT_EQ(s->steps, (std::vector<int>{1, 2, 3}));
  // An exact comparison works here because 0.5 has an exact float representation.
  EXPECT_EQ(s->tint.a, 0.5f);
  SceneObject* button = panel->transform()->Find("Button")->sceneObject();
  // The id "button" and the path "Panel/Button" must lead to the same child, once as the object
  // and once as its Sample.
  EXPECT_EQ(s->target.get(), button);
  EXPECT_EQ(s->peer.get(), button->GetComponent<Sample>());
  ASSERT_TRUE(s->icon);
  EXPECT_EQ(*s->icon, "asset:star.png");
  EXPECT_EQ(s->countAtCreate, 7) << "fields are set before the creation hook";
  EXPECT_TRUE(s->peerSetAtCreate) << "references are resolved before the creation hook";
  EXPECT_FALSE(button->activeSelf());
  EXPECT_EQ(button->GetComponent<Sample>()->countAtCreate, -1) << "inactive objects are not created yet";
  EXPECT_NEAR(panel->transform()->localPosition.y, 2, 1e-6);
}

// Comparing two serialized forms covers whatever Serialize writes without listing the fields. The
// first tree stays alive meanwhile, so two objects answer to the path "Panel/Button" and the peer
// check shows which one the loader chose.
TEST_F(TemplateLoaderTest, SerializeThenInstantiateGivesAnEqualTree) {
  SceneObject* panel = orNull(TemplateLoader::Instantiate(json::parse(kTemplate), nullptr, assets, sampleRegistry()));
  json first = TemplateLoader::Serialize(panel, sampleRegistry());
  SceneObject* copy = orNull(TemplateLoader::Instantiate(first, nullptr, assets, sampleRegistry()));
  ASSERT_NE(copy, nullptr);
  json second = TemplateLoader::Serialize(copy, sampleRegistry());
  EXPECT_EQ(first, second);
  auto* s = copy->GetComponent<Sample>();
  EXPECT_EQ(s->peer.get(), copy->transform()->Find("Button")->sceneObject()->GetComponent<Sample>())
      << "references point into the new tree, not the original";
}

TEST_F(TemplateLoaderTest, BadInputIsReportedAndSkipped) {
  struct Case {
    const char* name;
    const char* node;
    // Text that must appear somewhere in the log; for the enum it is the list of accepted names
    // with their values.
    const char* log;
  };
  const Case cases[] = {
      {"unknown type", R"({"name": "x", "components": [{"type": "No.Such"}]})",
       "unknown component type 'No.Such'"},
      {"unknown field", R"({"name": "x", "components": [{"type": "Test.Sample", "fields": {"nope": 1}}]})",
       "has no settable field 'nope'"},
      {"bad enum", R"({"name": "x", "components": [{"type": "Test.Sample", "fields": {"mood": "Angry"}}]})",
       "Calm=0, Busy=3"},
      {"wrong kind", R"({"name": "x", "components": [{"type": "Test.Sample", "fields": {"count": "many"}}]})",
       "expected int, got string"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LogCapture logs;
    // An empty resolver is enough, as none of these nodes has an asset field.
    SceneObject* o = orNull(TemplateLoader::Instantiate(json::parse(c.node), nullptr, {}, sampleRegistry()));
    EXPECT_NE(o, nullptr) << "the object itself is still built";
    EXPECT_TRUE(logs.contains(c.log));
  }
  LogCapture logs;
  // In contrast to the cases above, a child that is not an object makes the whole call fail, even
  // though its parent "r" was well formed.
  EXPECT_FALSE(TemplateLoader::Instantiate(json::parse(R"({"name": "r", "children": [3]})")));
  EXPECT_TRUE(logs.containsAt(LogLevel::Error, "must be a JSON object"));
  EXPECT_EQ(SceneObject::Find("r"), nullptr) << "a failed template leaves nothing behind";
}

// Each template fails part way; the call must destroy exactly what it built (a use-after-free in
// the clean-up showed under the address sanitizer), name the node and member, and leave creation
// hooks running for the next template.
TEST_F(TemplateLoaderTest, AFailedTemplateDestroysWhatItBuiltAndNamesTheNode) {
  struct Case {
    const char* name;
    // An owning string, because the nesting case is assembled at run time while the others are
    // literals.
    std::string nodes;  // a JSON array, as scenes hold them
    // Looked for in both the returned error and the error log, so the two must carry the same
    // wording. The path in it, such as A/B/(child), uses a placeholder for a node whose own name
    // could not be read.
    const char* error;
  };
  const Case cases[] = {
      {"bad second root", R"([{"name": "A"}, 0])", "must be a JSON object"},
      {"valid child then a bad one", R"([{"name": "A", "children": [{"name": "B"}, {"name": 5}]}])",
       "node 'A/(child)': \"name\" must be a string, got number"},
      {"grandchild fails", R"([{"name": "A", "children": [{"name": "B", "children": [{"name": "C"}, []]}]}])",
       "A/B/(child)"},
      {"name of the wrong type", R"([{"name": 5}])", "\"name\" must be a string"},
      {"active of the wrong type", R"([{"name": "A", "active": "yes"}])",
       "node 'A': \"active\" must be true or false"},
      {"rect of the wrong type", R"([{"name": "A", "rect": {}}])", "node 'A': \"rect\""},
      {"transform of the wrong type", R"([{"name": "A", "transform": 1}])",
       "\"transform\" must be an object"},
      {"children of the wrong type", R"([{"name": "A", "children": {}}])", "\"children\" must be an array"},
      {"component enabled", R"([{"name": "A", "components": [{"type": "Test.Sample", "enabled": 0}]}])",
       "\"enabled\""},
      {"component fields", R"([{"name": "A", "components": [{"type": "Test.Sample", "fields": []}]}])",
       "\"fields\" must be an object"},
      {"children nested too deep",
       [] {
         // Produces 300 nested "children" arrays around an empty object, well past the limit of
         // 256 named in the expected message.
         std::string deep;
         for (int i = 0; i < 300; ++i) deep += R"({"name": "n", "children": [)";
         deep += "{}";
         for (int i = 0; i < 300; ++i) deep += "]}";
         return "[" + deep + "]";
       }(),
       "nested deeper than 256"},
  };
  // Taken once, before the loop, so objects left over from one case would also show up in the
  // cases after it.
  std::size_t before = Object::LiveCount();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LogCapture logs;
    auto built = TemplateLoader::InstantiateAll(json::parse(c.nodes), nullptr, assets, sampleRegistry());
    // Stops the test on an unexpected success, since error() is read next.
    ASSERT_FALSE(built);
    EXPECT_NE(built.error().find(c.error), std::string::npos) << built.error();
    EXPECT_TRUE(logs.containsAt(LogLevel::Error, c.error));
    EXPECT_EQ(Object::LiveCount(), before) << "everything built before the failure is gone";
    // A failure must also lift the hold on creation hooks; otherwise components created later
    // would never get theirs.
    EXPECT_FALSE(engine().awakeSuspended());
  }
  // A child failing under an existing parent destroys only what the call built.
  SceneObject* host = SceneObject::Create("Host");
  // Fails at the 7, after A and B were already described. No registry is passed because the
  // template has no components.
  EXPECT_FALSE(TemplateLoader::Instantiate(json::parse(R"({"name": "A", "children": [{"name": "B"}, 7]})"),
                                           host->transform(), assets));
  // Looks the host up by id, which shows it is still alive without relying on the pointer; the
  // next check shows that no half-built A stayed attached to it.
  EXPECT_TRUE(Object::Resolve(host->id()));
  EXPECT_EQ(host->transform()->children().size(), 0u);
  // Creation hooks still run for the next template.
  SceneObject* ok = orNull(TemplateLoader::Instantiate(json::parse(kTemplate), nullptr, assets, sampleRegistry()));
  ASSERT_NE(ok, nullptr);
  // The snapshot would still be -1 if one of the failures above had left the hooks suspended.
  EXPECT_EQ(ok->GetComponent<Sample>()->countAtCreate, 7);
}

// Numbers a template cannot hold in an integer field are reported, not cast.
TEST_F(TemplateLoaderTest, IntegerFieldsRejectNumbersOutOfRange) {
  // Each value would turn into something plausible or undefined if cast: 4294967297 is 2^32 + 1
  // and would truncate to 1, -2147483649 is one below the smallest int32 and would wrap to
  // 2147483647, and 18446744073709551615 is 2^64 - 1 and would become -1. 1e300 is parsed as a
  // floating-point number, so it takes a different path from the integers.
  for (const char* value : {"1e300", "4294967297", "-2147483649", "18446744073709551615"}) {
    SCOPED_TRACE(value);
    LogCapture logs;
    // The number is spliced in as text so that the JSON parser itself picks the signed, unsigned
    // or floating-point type.
    std::string node =
        std::string(R"({"name": "x", "components": [{"type": "Test.Sample", "fields": {"count": )") + value +
        "}}]}";
    SceneObject* o = orNull(TemplateLoader::Instantiate(json::parse(node), nullptr, assets, sampleRegistry()));
    ASSERT_NE(o, nullptr);
    // The field keeps its initial 0, neither clamped nor wrapped, and the component is still
    // there.
    EXPECT_EQ(o->GetComponent<Sample>()->count, 0);
    EXPECT_TRUE(logs.contains("out of range for int32"));
  }
}
