// Gives its UI rectangle the reference aspect ratio when it starts: by height from the width, or
// by width from the height.
#pragma once

#include "engine/scene/Component.h"

namespace sprout {

class AutoRectTransSize : public engine::Component {
 public:
  float _width = 0;
  float _height = 0;
  bool _alignWay = true;  // true: keep the width, set the height

  std::string typeName() const override { return "AutoRectTransSize"; }

 protected:
  void onStart() override;
};

}  // namespace sprout
