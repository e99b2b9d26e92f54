// Templates and scenes: JSON trees instantiated into a live engine, then serialized and destroyed.
// A failed instantiation must leave no object behind.
#include <memory>

#include "FuzzSupport.h"
#include "app/Registration.h"
#include "engine/Engine.h"
#include "engine/core/JsonInput.h"
#include "engine/scene/Object.h"
#include "engine/scene/SceneObject.h"
#include "engine/templates/TemplateLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::QuietLog();
  static const bool registered = [] {
    app::RegisterAllTypes();
    return true;
  }();
  (void)registered;
  auto parsed = engine::ParseJsonInput(fuzz::Text(data, size));
  if (!parsed) return 0;
  engine::Engine engine(std::make_unique<engine::ManualClock>());
  std::size_t before = engine::Object::LiveCount();
  const nlohmann::json& doc = *parsed;
  // A scene holds its roots under "objects"; anything else is tried as one template node.
  bool scene = doc.is_object() && doc.contains("objects");
  std::vector<engine::SceneObject*> roots;
  if (scene) {
    if (auto all = engine::TemplateLoader::InstantiateAll(doc["objects"], nullptr, {})) roots = *all;
  } else if (auto one = engine::TemplateLoader::Instantiate(doc, nullptr, {})) {
    roots.push_back(*one);
  }
  if (roots.empty() && engine::Object::LiveCount() != before) __builtin_trap();
  for (engine::SceneObject* root : roots)
    if (engine::Object::Resolve(root->id())) (void)engine::TemplateLoader::Serialize(root);
  engine.Steps(1, 1.0 / 60);
  return 0;
}
