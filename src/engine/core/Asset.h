// Base of the shared assets (textures, sprites, text, bundle-loaded data). Assets are owned by
// std::shared_ptr: whoever holds one keeps it alive. Unloading a bundle with its objects cannot
// free what others still hold, so it marks them unloaded instead; code that cares checks the flag.
#pragma once

#include <string>
#include <utility>

#include "engine/core/HideFlags.h"

namespace engine {

class Asset {
 public:
  Asset() = default;
  explicit Asset(std::string name) : name_(std::move(name)) {}
  virtual ~Asset() = default;
  Asset(const Asset&) = default;
  Asset& operator=(const Asset&) = default;

  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }

  // Meshes, materials and textures made at run time may be hidden and never saved.
  HideFlags hideFlags = HideFlags::None;

  bool isUnloaded() const { return unloaded_; }
  void markUnloaded() { unloaded_ = true; }

 private:
  std::string name_;
  bool unloaded_ = false;
};

}  // namespace engine
