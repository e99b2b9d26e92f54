/*
 * Builds scene object trees from JSON templates and writes trees back to JSON. Loading takes two
 * passes over shared Build state: buildNode creates objects and components depth first and notes
 * their paths and field values, then setFields resolves and sets those values. Awake stays
 * suspended through both passes, and a failed build destroys what it created. Serialize first
 * collects the path of each object in the tree, then writes nodes whose references are such paths,
 * in the form the loader resolves.
 */
#include "engine/templates/TemplateLoader.h"

#include <map>

#include "engine/core/JsonInput.h"
#include "engine/core/Log.h"
#include "engine/reflect/Registry.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace engine {
namespace {

using json = nlohmann::json;

// A field value noted in the first pass and set in the second. It owns nothing: value points into
// the JSON given to instantiate, which must stay alive and unchanged until setFields has run.
struct PendingField {
  Component* component;
  const FieldInfo* field;
  const json* value;
};

// State of one instantiate call, shared by all its roots, so a field under one root can name a
// node under another.
struct Build {
  Registry& registry;
  const AssetResolver& assets;
  // Holds two kinds of key: the slash path, such as "Root/Arm", and the node's explicit id.
  std::map<std::string, SceneObject*> ids;
  std::vector<SceneObject*> created;
  std::vector<ObjectId> createdIds;  // the same objects, safe to look at after any was destroyed
  std::vector<PendingField> fields;
  std::string error;
};

// Demands exactly n numbers. On failure out may be partly overwritten, as by the first two entries
// of [1, 2, "x"], so callers use it only when this returns true.
bool readFloats(const json& j, float* out, int n) {
  if (!j.is_array() || static_cast<int>(j.size()) != n) return false;
  for (int i = 0; i < n; ++i) {
    if (!j[static_cast<std::size_t>(i)].is_number()) return false;
    out[i] = j[static_cast<std::size_t>(i)].get<float>();
  }
  return true;
}

// A missing or malformed entry leaves that property as it was, without an error.
void applyTransform(const json& node, Transform* t) {
  if (!node.contains("transform")) return;
  const json& tr = node["transform"];
  float v[4];
  if (tr.contains("position") && readFloats(tr["position"], v, 3)) t->localPosition = {v[0], v[1], v[2]};
  if (tr.contains("euler") && readFloats(tr["euler"], v, 3)) t->localRotation = Quaternion::Euler({v[0], v[1], v[2]});
  // Read after euler, so a node that gives both ends up with rotation.
  if (tr.contains("rotation") && readFloats(tr["rotation"], v, 4)) t->localRotation = {v[0], v[1], v[2], v[3]};
  if (tr.contains("scale") && readFloats(tr["scale"], v, 3)) t->localScale = {v[0], v[1], v[2]};
  if (auto* rt = dynamic_cast<RectTransform*>(t)) {
    auto vec2 = [&](const char* key, Vector2& out) {
      if (tr.contains(key) && readFloats(tr[key], v, 2)) out = {v[0], v[1]};
    };
    vec2("anchorMin", rt->anchorMin);
    vec2("anchorMax", rt->anchorMax);
    vec2("anchoredPosition", rt->anchoredPosition);
    vec2("sizeDelta", rt->sizeDelta);
    vec2("pivot", rt->pivot);
  }
}

const char* jsonTypeName(const json& j) { return j.is_number() ? "number" : j.type_name(); }

// A node member of the wrong JSON type fails the node: the message names node and member.
bool checkMember(const json& node, const char* key, bool (json::*isType)() const noexcept,
                 const char* expected, const std::string& where, Build& b) {
  auto it = node.find(key);
  if (it == node.end() || ((*it).*isType)()) return true;
  b.error = fmt::format("node '{}': \"{}\" must be {}, got {}", where, key, expected, jsonTypeName(*it));
  return false;
}

// Passing this makes the typed reads in buildNode valid: node.value would throw on a member of
// another type. The layer is not among the checks; buildNode ignores a bad one instead of failing.
bool checkNode(const json& node, const std::string& where, Build& b) {
  return checkMember(node, "name", &json::is_string, "a string", where, b) &&
         checkMember(node, "id", &json::is_string, "a string", where, b) &&
         checkMember(node, "active", &json::is_boolean, "true or false", where, b) &&
         checkMember(node, "rect", &json::is_boolean, "true or false", where, b) &&
         checkMember(node, "transform", &json::is_object, "an object", where, b) &&
         checkMember(node, "components", &json::is_array, "an array", where, b) &&
         checkMember(node, "children", &json::is_array, "an array", where, b);
}

bool checkComponent(const json& cj, const std::string& where, Build& b) {
  if (!cj.is_object()) {
    b.error = fmt::format("node '{}': a component must be a JSON object, got {}", where, jsonTypeName(cj));
    return false;
  }
  return checkMember(cj, "type", &json::is_string, "a string", where, b) &&
         checkMember(cj, "enabled", &json::is_boolean, "true or false", where, b) &&
         checkMember(cj, "fields", &json::is_object, "an object", where, b);
}

// Creates the node's object, its components and then its children; a root has depth 0. Null means
// b.error is set and the whole build must stop. Objects made so far stay listed in b for
// destroyCreated.
SceneObject* buildNode(const json& node, Transform* parent, const std::string& parentPath, std::size_t depth,
                       Build& b) {
  const std::string unnamed = parentPath.empty() ? "(root)" : parentPath + "/(child)";
  if (!node.is_object()) {
    b.error =
        fmt::format("node '{}': a template node must be a JSON object, got {}", unnamed, jsonTypeName(node));
    return nullptr;
  }
  // Trees that did not come through the parser's limit must not exhaust the stack either.
  if (depth >= kJsonDepthLimit) {
    b.error = fmt::format("node '{}': children nested deeper than {} levels", unnamed, kJsonDepthLimit);
    return nullptr;
  }
  // The name is read before checkNode because its error messages need the path, hence the type
  // test here: get<std::string> would throw on a number.
  std::string name = node.contains("name") && node["name"].is_string() ? node["name"].get<std::string>()
                                                                       : std::string("SceneObject");
  std::string path = parentPath.empty() ? name : parentPath + "/" + name;
  if (!checkNode(node, node.contains("name") && !node["name"].is_string() ? unnamed : path, b))
    return nullptr;
  bool rect = node.value("rect", false);
  SceneObject* object = SceneObject::Create(name, rect ? TransformKind::Rect : TransformKind::Plain);
  // Listed before anything below can fail or throw, so that cleanup finds this object too.
  b.created.push_back(object);
  b.createdIds.push_back(object->id());
  if (parent) object->transform()->SetParent(parent, false);
  object->SetActive(node.value("active", true));
  // Only integers from 0 to 31 are taken; with 32 or "2" the object keeps the layer it was created
  // with.
  if (auto layer = node.find("layer"); layer != node.end() && layer->is_number_integer() && layer->get<int>() >= 0 &&
                                       layer->get<int>() < 32)
    object->layer = layer->get<int>();
  applyTransform(node, object->transform());
  // emplace keeps the first holder of a path: with two children named Coin, "Root/Coin" means the
  // first, and the second needs an id to be referred to. An explicit id is assigned instead, so it
  // replaces an earlier entry with the same key.
  b.ids.emplace(path, object);
  if (node.contains("id")) b.ids[node["id"].get<std::string>()] = object;

  if (node.contains("components")) {
    for (const json& cj : node["components"]) {
      if (!checkComponent(cj, path, b)) return nullptr;
      std::string type = cj.value("type", std::string());
      const ClassInfo* info = b.registry.Find(type);
      // An unknown type costs only this component, while a malformed entry, caught above, fails
      // the whole template.
      if (!info || !info->createComponent) {
        Log::Error(fmt::format("Template '{}': unknown component type '{}'", path, type));
        continue;
      }
      Component* c = object->AddComponent(info->createComponent());
      c->setEnabled(cj.value("enabled", true));
      if (cj.contains("fields")) {
        for (auto& [fieldName, value] : cj["fields"].items()) {
          const FieldInfo* f = info->FindField(fieldName);
          if (!f || !f->set) {
            Log::Warning(fmt::format("Template '{}': {} has no settable field '{}'", path, type, fieldName));
            continue;
          }
          // Values wait until all nodes exist, because a reference may point to one not built yet.
          // The stored address stays valid since items() yields the element inside the tree, not a
          // copy.
          b.fields.push_back({c, f, &value});
        }
      }
    }
  }
  if (node.contains("children"))
    for (const json& child : node["children"])
      if (!buildNode(child, object->transform(), path, depth + 1, b)) return nullptr;
  return object;
}

Value resolveRecord(const json& j, const TypeDesc& type, Build& b);

bool hasDefaultConstructor(const TypeDesc& type, const Registry& registry) {
  const ClassInfo* info = registry.Find(type.cppType);
  if (!info) return false;
  for (const Overload& o : info->constructors)
    if (o.required() == 0) return true;
  return false;
}

// Turns JSON into a field value, with type as a guide. The order of tests matters: an object with
// a ref or asset key is taken as a reference even where the type is a map or a record, and plain
// data comes last, through JsonToValue.
Value resolveValue(const json& j, const TypeDesc& type, Build& b) {
  if (j.is_object() && j.contains("ref")) {
    auto it = b.ids.find(j["ref"].is_string() ? j["ref"].get<std::string>() : "");
    if (it == b.ids.end()) return {};
    SceneObject* target = it->second;
    if (j.contains("component") && j["component"].is_string()) {
      Component* c = target->GetComponentByTypeName(j["component"].get<std::string>());
      if (!c) {
        // When the lookup by name finds nothing, the components are put to the registered class's
        // own isInstance test, so a match does not depend on the type name alone.
        if (const ClassInfo* ci = b.registry.Find(j["component"].get<std::string>()))
          for (auto& comp : target->components())
            if (ci->isInstance && ci->isInstance(comp.get())) c = comp.get();
      }
      return c ? Value(ObjectRef{c->id()}) : Value();
    }
    return ObjectRef{target->id()};
  }
  if (j.is_object() && j.contains("asset")) {
    std::string name = j["asset"].is_string() ? j["asset"].get<std::string>() : "";
    if (!b.assets) {
      Log::Warning(fmt::format("Template: asset '{}' requested but no asset source was given", name));
      return {};
    }
    return b.assets(name, type);
  }
  if (j.is_array() && type.kind == TypeKind::List) {
    ValueList list;
    TypeDesc element = type.element ? *type.element : TypeDesc{};
    for (auto& e : j) list.push_back(resolveValue(e, element, b));
    return list;
  }
  // Records of references (scene event listeners): members resolve like any other value.
  if (j.is_object() && type.kind == TypeKind::Map) {
    ValueMap map;
    TypeDesc element = type.element ? *type.element : TypeDesc{};
    for (auto& [key, e] : j.items()) map.emplace(key, resolveValue(e, element, b));
    return map;
  }
  // Without a constructor that needs no arguments, the object falls through and is passed on as a
  // map.
  if (j.is_object() && type.kind == TypeKind::Asset && hasDefaultConstructor(type, b.registry)) return resolveRecord(j, type, b);
  // Other objects arrive as maps, for the type's converter to read (a gradient's keys).
  return TemplateLoader::JsonToValue(j, type);
}

// A plain registered class written as an object of its fields ({"values": ["a"]}): made with
// its default constructor, then each field set as a component's would be.
Value resolveRecord(const json& j, const TypeDesc& type, Build& b) {
  const ClassInfo* info = b.registry.Find(type.cppType);
  const Overload* make = nullptr;
  if (info)
    for (const Overload& o : info->constructors)
      if (o.required() == 0) make = &o;
  if (!make) {
    Log::Warning(fmt::format("Template: {} cannot be written as an object of fields", type.describe(&b.registry)));
    return {};
  }
  // The call takes its arguments from the declared defaults, which is why only a constructor with
  // required() of 0 will do.
  Value made = make->invoke(nullptr, make->defaults.data(), static_cast<int>(make->params.size()));
  const AssetRef* ref = made.get<AssetRef>();
  if (!ref) return {};
  for (auto& [name, value] : j.items()) {
    const FieldInfo* f = info->FindField(name);
    if (!f || !f->set) {
      Log::Warning(fmt::format("Template: {} has no settable field '{}'", info->name, name));
      continue;
    }
    // Nested values go back through resolveValue, so a record may hold references, assets and
    // further records.
    f->set(ref->pointer.get(), resolveValue(value, f->type, b));
  }
  return made;
}

}  // namespace

// Converts plain data without looking up references or assets. The fixed-size kinds want an exact
// array: for a Vector3, [1, 2, 3] gives a Vector3, while [1, 2] fails readFloats, leaves the
// switch and comes out as a list of two.
Value TemplateLoader::JsonToValue(const json& j, const TypeDesc& type) {
  float v[4];
  switch (type.kind) {
    case TypeKind::Vector2: if (readFloats(j, v, 2)) return Vector2{v[0], v[1]}; break;
    case TypeKind::Vector3: if (readFloats(j, v, 3)) return Vector3{v[0], v[1], v[2]}; break;
    case TypeKind::Vector4: if (readFloats(j, v, 4)) return Vector4{v[0], v[1], v[2], v[3]}; break;
    case TypeKind::Quaternion: if (readFloats(j, v, 4)) return Quaternion{v[0], v[1], v[2], v[3]}; break;
    case TypeKind::Color: if (readFloats(j, v, 4)) return Color{v[0], v[1], v[2], v[3]}; break;
    case TypeKind::Rect: if (readFloats(j, v, 4)) return Rect{v[0], v[1], v[2], v[3]}; break;
    default: break;
  }
  if (j.is_boolean()) return j.get<bool>();
  // Must precede the integer case, which also accepts unsigned numbers: 9223372036854775808 is one
  // past INT64_MAX and does not fit int64, so it becomes a double, and large values may lose their
  // low digits.
  if (j.is_number_unsigned() && j.get<std::uint64_t>() > std::uint64_t{INT64_MAX}) return j.get<double>();
  if (j.is_number_integer()) return j.get<std::int64_t>();
  if (j.is_number()) return j.get<double>();
  if (j.is_string()) return j.get<std::string>();
  if (j.is_array()) {
    ValueList list;
    TypeDesc element = type.element ? *type.element : TypeDesc{};
    for (auto& e : j) list.push_back(JsonToValue(e, element));
    return list;
  }
  // Objects become maps: map fields, and value types written as objects (a gradient's keys).
  if (j.is_object()) {
    ValueMap map;
    // The element type describes members only when the type is a map; for other kinds it says
    // nothing about them.
    TypeDesc element = type.kind == TypeKind::Map && type.element ? *type.element : TypeDesc{};
    for (auto& [key, e] : j.items()) map.emplace(key, JsonToValue(e, element));
    return map;
  }
  return {};
}

// The reverse of JsonToValue for plain data: vectors, colors and rects become number arrays in the
// order that function reads them. Other kinds, such as object references, assets and functions,
// become null, so trees with references go through valueWithRefs.
json TemplateLoader::ValueToJson(const Value& v) {
  switch (v.kind()) {
    case ValueKind::Bool: return *v.get<bool>();
    case ValueKind::Int: return *v.get<std::int64_t>();
    case ValueKind::Number: return *v.get<double>();
    case ValueKind::String: return *v.get<std::string>();
    case ValueKind::Vector2: { auto x = *v.get<Vector2>(); return {x.x, x.y}; }
    case ValueKind::Vector3: { auto x = *v.get<Vector3>(); return {x.x, x.y, x.z}; }
    case ValueKind::Vector4: { auto x = *v.get<Vector4>(); return {x.x, x.y, x.z, x.w}; }
    case ValueKind::Quaternion: { auto x = *v.get<Quaternion>(); return {x.x, x.y, x.z, x.w}; }
    case ValueKind::Color: { auto x = *v.get<Color>(); return {x.r, x.g, x.b, x.a}; }
    case ValueKind::Rect: { auto x = *v.get<Rect>(); return {x.x, x.y, x.width, x.height}; }
    case ValueKind::List: {
      json out = json::array();
      for (auto& e : v.asList()) out.push_back(ValueToJson(e));
      return out;
    }
    case ValueKind::Map: {
      json out = json::object();
      for (auto& [key, e] : v.asMap()) out[key] = ValueToJson(e);
      return out;
    }
    default: return nullptr;
  }
}

namespace {

// The second pass. Each field has its own try, so one that throws is logged and the rest are still
// set; the template does not fail over it.
void setFields(Build& b) {
  for (auto& p : b.fields) {
    try {
      p.field->set(p.component, resolveValue(*p.value, p.field->type, b));
    } catch (const std::exception& e) {
      Log::Error(
          fmt::format("Template: field '{}' of {}: {}", p.field->name, p.component->typeName(), e.what()));
    }
  }
}

// Creation order is depth first, so the first live object met is the top of what is left of a
// created subtree; destroying it takes its descendants, which then no longer resolve.
void destroyCreated(Runtime& engine, const Build& b) {
  for (ObjectId id : b.createdIds)
    if (auto* o = dynamic_cast<SceneObject*>(Object::Resolve(id))) engine.DestroyNow(o);
}

// All or nothing: if the third root is malformed, the two already built are destroyed as well and
// the error is returned. An empty array succeeds with no roots.
Result<std::vector<SceneObject*>> instantiate(const json& nodes, Transform* parent, const AssetResolver& assets,
                                              Registry& registry) {
  Runtime& engine = Runtime::Require();
  Build b{registry, assets, {}, {}, {}, {}, {}};
  std::vector<SceneObject*> roots;
  // Needs the matching ResumeAwake below, which is why a failed node clears ok instead of
  // returning early and exceptions are caught before that call.
  engine.SuspendAwake();
  bool ok = nodes.is_array();
  if (!ok) b.error = "template nodes must be a JSON array";
  try {
    for (std::size_t i = 0; ok && i < nodes.size(); ++i) {
      SceneObject* root = buildNode(nodes[i], parent, "", 0, b);
      if (!root)
        ok = false;
      else
        roots.push_back(root);
    }
    if (ok) setFields(b);
  } catch (const std::exception& e) {
    // Whatever a check missed must still leave the engine consistent.
    ok = false;
    b.error = e.what();
  }
  // Success hands over the created objects with their fields already set. After a failure the list
  // is empty, as those objects are about to be destroyed.
  engine.ResumeAwake(ok ? b.created : std::vector<SceneObject*>{});
  if (!ok) {
    Log::Error(fmt::format("Template: {}", b.error));
    destroyCreated(engine, b);
    return Fail(b.error);
  }
  return roots;
}

}  // namespace

// Wraps the node in an array of one, so success means exactly one root and front() is valid. The
// temporary array lives until the call returns, which keeps the pointers in PendingField good.
Result<SceneObject*> TemplateLoader::Instantiate(const json& node, Transform* parent, const AssetResolver& assets,
                                                 Registry& registry) {
  auto all = instantiate(json::array({node}), parent, assets, registry);
  if (!all) return Fail(all.error());
  return all->front();
}

Result<std::vector<SceneObject*>> TemplateLoader::InstantiateAll(const json& nodes, Transform* parent,
                                                                 const AssetResolver& assets, Registry& registry) {
  return instantiate(nodes, parent, assets, registry);
}

namespace {

// A reference into the tree by path ({"ref": path, "component": type}); null for one outside it.
json refJson(const Value& v, const std::map<ObjectId, std::string>& paths, const Registry& registry) {
  Object* target = v.asObject();
  auto* comp = dynamic_cast<Component*>(target);
  auto* so = comp ? comp->sceneObject() : dynamic_cast<SceneObject*>(target);
  if (!so) return nullptr;
  auto it = paths.find(so->id());
  if (it == paths.end()) return nullptr;
  json ref{{"ref", it->second}};
  if (comp) {
    const ClassInfo* ci = registry.ClassOf(comp);
    // The registered name is preferred because the loader can look it up in the registry; typeName
    // serves a class that is not registered.
    ref["component"] = ci ? ci->name : comp->typeName();
  }
  return ref;
}

// Lists and records keep the references inside them (scene event listeners name their targets).
json valueWithRefs(const Value& v, const std::map<ObjectId, std::string>& paths, const Registry& registry) {
  if (v.kind() == ValueKind::Object) return refJson(v, paths, registry);
  if (v.kind() == ValueKind::List) {
    json out = json::array();
    // A reference out of the tree stays in the list as null, so later elements keep their index.
    // In a map, below, such a member is left out.
    for (const Value& e : v.asList()) out.push_back(valueWithRefs(e, paths, registry));
    return out;
  }
  if (v.kind() == ValueKind::Map) {
    json out = json::object();
    for (const auto& [key, e] : v.asMap()) {
      json member = valueWithRefs(e, paths, registry);
      if (!member.is_null()) out[key] = member;
    }
    return out;
  }
  return TemplateLoader::ValueToJson(v);
}

// Writes one node in the layout buildNode reads, then its children recursively. The paths must
// already cover the whole tree, since a field here may refer to an object written later.
json serializeNode(const SceneObject* o, const Transform* root, const std::map<ObjectId, std::string>& paths,
                   const Registry& registry) {
  json node;
  node["name"] = o->name();
  node["active"] = o->activeSelf();
  if (o->layer != 0) node["layer"] = o->layer;
  const Transform* t = o->transform();
  bool rect = dynamic_cast<const RectTransform*>(t) != nullptr;
  if (rect) node["rect"] = true;
  json tr;
  tr["position"] = {t->localPosition.x, t->localPosition.y, t->localPosition.z};
  tr["rotation"] = {t->localRotation.x, t->localRotation.y, t->localRotation.z, t->localRotation.w};
  tr["scale"] = {t->localScale.x, t->localScale.y, t->localScale.z};
  if (auto* rt = dynamic_cast<const RectTransform*>(t)) {
    tr["anchorMin"] = {rt->anchorMin.x, rt->anchorMin.y};
    tr["anchorMax"] = {rt->anchorMax.x, rt->anchorMax.y};
    tr["anchoredPosition"] = {rt->anchoredPosition.x, rt->anchoredPosition.y};
    tr["sizeDelta"] = {rt->sizeDelta.x, rt->sizeDelta.y};
    tr["pivot"] = {rt->pivot.x, rt->pivot.y};
  }
  node["transform"] = tr;
  json comps = json::array();
  for (auto& c : o->components()) {
    // The transform is also among the components, but its data is already written under
    // "transform".
    if (c.get() == t) continue;
    const ClassInfo* info = registry.ClassOf(c.get());
    if (!info) continue;
    json cj{{"type", info->name}, {"enabled", c->enabled()}};
    json fields = json::object();
    // Walks from the class itself up through its bases, and the contains test lets the most
    // derived field of a name win. Fields without a setter are skipped because the loader could
    // not set them.
    for (const ClassInfo* k = info; k; k = k->base()) {
      for (auto& f : k->fields) {
        if (!f.set || f.isStatic || fields.contains(f.name)) continue;
        Value v = f.get(c.get());
        if (v.kind() == ValueKind::Object) {
          json ref = refJson(v, paths, registry);
          // A target outside the tree has no path, so the field is omitted rather than written as
          // null, and loading does not touch it.
          if (!ref.is_null()) fields[f.name] = ref;
        } else if (v.kind() == ValueKind::List || v.kind() == ValueKind::Map) {
          fields[f.name] = valueWithRefs(v, paths, registry);
        } else if (v.kind() != ValueKind::Asset && v.kind() != ValueKind::Function && !v.isNil()) {
          fields[f.name] = TemplateLoader::ValueToJson(v);
        }
      }
    }
    cj["fields"] = fields;
    comps.push_back(cj);
  }
  node["components"] = comps;
  json children = json::array();
  for (Transform* child : t->children()) children.push_back(serializeNode(child->sceneObject(), root, paths, registry));
  node["children"] = children;
  return node;
}

// Joins names as buildNode does, so Hand under Arm under Root is "Root/Arm/Hand" on both sides.
// The serialized root starts the path, even when it has a parent in the scene.
void collectPaths(const Transform* t, const std::string& prefix, std::map<ObjectId, std::string>& out) {
  std::string path = prefix.empty() ? t->sceneObject()->name() : prefix + "/" + t->sceneObject()->name();
  out.emplace(t->sceneObject()->id(), path);
  for (Transform* child : t->children()) collectPaths(child, path, out);
}

}  // namespace

json TemplateLoader::Serialize(const SceneObject* root, const Registry& registry) {
  std::map<ObjectId, std::string> paths;
  collectPaths(root->transform(), "", paths);
  return serializeNode(root, root->transform(), paths, registry);
}

}  // namespace engine
