// Settings as scenes write them: an object of Particle2DConfig fields on a Particle2DSystem. Bad
// values end as logged errors or harmless particles; the emitter keeps its limits.
#include "play/Particle2DConfig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/templates/TemplateLoader.h"
#include "engine/scene/SceneObject.h"
#include "play/Particle2D.h"
#include "play/Particle2DSystem.h"
#include "support/EngineFixture.h"

namespace {

using sprout::Particle2D;
using sprout::Particle2DSystem;

// Scenes here are built from JSON text by the real loader, so the settings go through the same
// field parsing as a shipped scene.
class Particle2DConfigTest : public testing_support::EngineTest {
 protected:
  // Splices the text into a node with one component, so the argument must be a complete JSON
  // object. The result is null when the loader refuses the node or when the object ends up without
  // the system, so callers check it before use.
  std::shared_ptr<sprout::Particle2DConfig> FromScene(const std::string& fields) {
    auto node = nlohmann::json::parse(
        R"({"name": "Emitter", "components": [{"type": "PimoParticle2D.Particle2DSystem",
            "fields": {"configValues": )" +
        fields + "}}]}");
    auto made = engine::TemplateLoader::Instantiate(node, nullptr, {});
    if (!made) return nullptr;
    auto* system = (*made)->GetComponent<Particle2DSystem>();
    return system ? system->configValues : nullptr;
  }
};

TEST_F(Particle2DConfigTest, ASceneWritesTheSettingsAsAnObjectOfFields) {
  auto c = FromScene(R"({"emitterType": "RADIAL", "maxParticles": 40, "isLooop": false,
                         "startColor": [0.1, 0.2, 0.3, 0.4], "rotatePerSecond": 2})");
  ASSERT_TRUE(c);
  EXPECT_EQ(c->emitterType, sprout::EmitterType::RADIAL);
  EXPECT_EQ(c->maxParticles, 40);
  EXPECT_FALSE(c->isLooop);
  EXPECT_FLOAT_EQ(c->startColor.b, 0.3f);
  EXPECT_FLOAT_EQ(c->rotatePerSecond, 2);
  EXPECT_FLOAT_EQ(c->lifespan, 2);  // untouched fields keep their defaults
}

TEST_F(Particle2DConfigTest, BadValuesNeitherCrashNorBreakTheEmittersLimits) {
  const char* cases[] = {
      R"({"maxParticles": "many"})",
      R"({"maxParticles": 1e12})",
      R"({"maxParticles": -3, "lifespan": 0})",
      R"({"emitterType": 7, "lifespan": 1e-30, "lifespanVariance": 1e30})",
      R"({"startSize": -5, "endSize": 1e38, "emitAngle": 1e38, "speed": 1e38, "gravityY": -1e38})",
      R"({"lifespan": -1, "lifespanVariance": 0})",
      R"({"startColor": "red", "lifeColors": 3, "enableLifeColor": true})",
      R"({"texture": {"asset": "missing.png"}, "sprite": 4})",
  };
  for (const char* fields : cases) {
    SCOPED_TRACE(fields);
    auto config = FromScene(fields);
    if (!config) continue;  // refused as a whole, with the error logged
    // This emitter is separate from the system the loader built and has no transform. The fixed
    // seed makes a failing row repeatable.
    Particle2D e;
    e.Seed(3);
    e.Init(nullptr, true);
    e.SetParticle2DConfigVO(config, true);
    EXPECT_GE(e.capacity(), 0);
    EXPECT_LE(e.capacity(), Particle2D::MAX_NUM_PARTICLES);
    // Asks for as many particles as the pool can hold, so the steps below work on a crowded pool
    // wherever the settings allow lives at all.
    e.Populate(e.capacity());
    // An ordinary frame, then a huge, a NaN and a negative step. They run in sequence on one
    // emitter, so each meets the state the previous one left.
    for (float step : {1.0f / 60, 1e9f, std::numeric_limits<float>::quiet_NaN(), -1.0f}) {
      e.AdvanceTime(step);
      EXPECT_LE(e.numParticles(), e.capacity());
    }
  }
}

}  // namespace
