#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <utility>

#include "engine/core/Asset.h"

namespace engine {

// A parsed JSON entry of a bundle (material, template, scene or data record).
class JsonAsset : public Asset {
 public:
  JsonAsset(std::string name, nlohmann::json value) : Asset(std::move(name)), value_(std::move(value)) {}
  const nlohmann::json& value() const { return value_; }

 private:
  nlohmann::json value_;
};

}  // namespace engine
