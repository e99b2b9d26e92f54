/*
 * Keeps one table of 32 layer names shared by the whole program. Lookups scan it by number, and
 * Define changes it at run time.
 */
#include "engine/render/LayerMask.h"

#include <array>

namespace engine {

namespace {

std::array<std::string, 32>& Names() {
  static std::array<std::string, 32> names = [] {
    std::array<std::string, 32> n;
    n[LayerMask::kDefault] = "Default";
    n[LayerMask::kIgnoreRaycast] = "Ignore Raycast";
    n[LayerMask::kUnreflected] = "Unreflected";
    n[LayerMask::kUI] = "UI";
    return n;
  }();
  return names;
}

bool BuiltIn(int layer) {
  return layer == LayerMask::kDefault || layer == LayerMask::kIgnoreRaycast ||
         layer == LayerMask::kUnreflected || layer == LayerMask::kUI;
}

}  // namespace

int LayerMask::NameToLayer(const std::string& name) {
  // Unnamed layers hold an empty string, so without this check an empty name would match the first
  // of them.
  if (name.empty()) return -1;
  for (int i = 0; i < 32; ++i)
    if (Names()[static_cast<size_t>(i)] == name) return i;
  return -1;
}

std::string LayerMask::LayerToName(int layer) {
  return layer >= 0 && layer < 32 ? Names()[static_cast<size_t>(layer)] : std::string();
}

unsigned LayerMask::GetMask(const std::vector<std::string>& names) {
  unsigned mask = 0;
  // A repeated name sets the same bit again. For example, "Default" and "UI" give bits 0 and 5, so
  // 0x21.
  for (const auto& name : names)
    if (int layer = NameToLayer(name); layer >= 0) mask |= 1u << layer;
  return mask;
}

bool LayerMask::Define(int layer, const std::string& name) {
  // Duplicates are not refused: NameToLayer then finds the lower number.
  if (layer < 0 || layer >= 32 || BuiltIn(layer)) return false;
  Names()[static_cast<size_t>(layer)] = name;
  return true;
}

}  // namespace engine
