// The page number of one child of a paged view's content, given when the view initialises.
#pragma once

#include "engine/scene/Component.h"

namespace sprout {

class PageItem : public engine::Component {
 public:
  int index = 0;

  std::string typeName() const override { return "PageItem"; }

 protected:
  bool wantsFrameHooks() const override { return false; }
};

}  // namespace sprout
