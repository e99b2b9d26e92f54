// A free text tag that scripts read and write.
#pragma once

#include <string>

#include "engine/scene/Component.h"

namespace sprout {

class Tagger : public engine::Component {
 public:
  std::string tag;

  std::string typeName() const override { return "Tagger"; }

 protected:
  bool wantsFrameHooks() const override { return false; }
};

}  // namespace sprout
