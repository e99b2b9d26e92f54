// A fresh engine on a manual clock for each test, with the types of the layers its executable links
// registered.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "support/LogCapture.h"

namespace testing_support {

// Fills the global registry once. Each test executable links one definition: the engine's types
// for the engine's tests (EngineTestTypes.cpp), every layer's for the others (AllTestTypes.cpp).
void RegisterTestTypes();

class EngineTest : public ::testing::Test {
 protected:
  EngineTest() {
    RegisterTestTypes();
    engine_ = std::make_unique<engine::Engine>(std::make_unique<engine::ManualClock>());
  }
  // Before the derived fixture's members go: destroy hooks may still write to them.
  void TearDown() override { engine_.reset(); }

  engine::Engine& engine() { return *engine_; }
  void step(int frames = 1, double seconds = 1.0 / 60) { engine_->Steps(frames, seconds); }

  std::unique_ptr<engine::Engine> engine_;
};

}  // namespace testing_support
