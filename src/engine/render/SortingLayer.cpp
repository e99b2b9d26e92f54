/*
 * Keeps one process-wide list whose order is the drawing order, while ids stay independent of
 * position. Renderers store an id and turn it into a position when drawing, so Define can reorder
 * layers without touching them.
 */
#include "engine/render/SortingLayer.h"

#include <algorithm>

namespace engine {

namespace {

struct Table {
  std::vector<SortingLayer::Layer> layers{{"Default", 0}};
  int nextId = 1;
};

Table& TheTable() {
  static Table table;
  return table;
}

}  // namespace

void SortingLayer::Define(const std::vector<std::string>& names) {
  Table& t = TheTable();
  std::vector<Layer> next;
  for (const auto& name : names) {
    if (std::any_of(next.begin(), next.end(), [&](const Layer& l) { return l.name == name; })) continue;
    auto known =
        std::find_if(t.layers.begin(), t.layers.end(), [&](const Layer& l) { return l.name == name; });
    // Ids come from a counter that never goes back: a layer dropped by one Define and restored by
    // a later one gets a new id.
    next.push_back({name, known != t.layers.end() ? known->id : (name == "Default" ? 0 : t.nextId++)});
  }
  if (std::none_of(next.begin(), next.end(), [](const Layer& l) { return l.id == 0; }))
    next.insert(next.begin(), {"Default", 0});
  t.layers = std::move(next);
}

const std::vector<SortingLayer::Layer>& SortingLayer::layers() { return TheTable().layers; }

int SortingLayer::NameToID(const std::string& name) {
  for (const auto& l : TheTable().layers)
    if (l.name == name) return l.id;
  return 0;
}

std::string SortingLayer::IDToName(int id) {
  for (const auto& l : TheTable().layers)
    if (l.id == id) return l.name;
  return {};
}

int SortingLayer::GetLayerValueFromID(int id) {
  const auto& layers = TheTable().layers;
  for (size_t i = 0; i < layers.size(); ++i)
    if (layers[i].id == id) return static_cast<int>(i);
  // This recursion ends after one step because Define keeps an entry with id 0.
  return GetLayerValueFromID(0);
}

}  // namespace engine
