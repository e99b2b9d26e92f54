// The ordered table of sorting layers. Renderers on a later layer draw over earlier ones, whatever
// their order in layer or distance. "Default" always exists with id 0.
#pragma once

#include <string>
#include <vector>

namespace engine {

class SortingLayer {
 public:
  struct Layer {
    std::string name;
    int id = 0;
  };

  // Replaces the table with `names` in drawing order; "Default" is kept (appended in front when
  // missing). Ids are stable for names already known.
  static void Define(const std::vector<std::string>& names);
  static const std::vector<Layer>& layers();
  // 0 (Default) for an unknown name.
  static int NameToID(const std::string& name);
  static std::string IDToName(int id);
  // Drawing position of the layer; unknown ids sort with Default.
  static int GetLayerValueFromID(int id);
  static int GetLayerValueFromName(const std::string& name) { return GetLayerValueFromID(NameToID(name)); }
};

}  // namespace engine
