// Particle settings as a scene writes them: a JSON object of Particle2DConfig fields, set on a
// Particle2DSystem through the template loader, then run through an emitter with steps of every
// kind of length. Bad values must end as logged errors or harmless particles, never a crash or a
// step without end.
#include <cmath>
#include <limits>
#include <memory>

#include "FuzzSupport.h"
#include "app/Registration.h"
#include "engine/Engine.h"
#include "engine/core/JsonInput.h"
#include "engine/templates/TemplateLoader.h"
#include "engine/scene/SceneObject.h"
#include "play/Particle2D.h"
#include "play/Particle2DSystem.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::QuietLog();
  static const bool registered = [] {
    app::RegisterAllTypes();
    return true;
  }();
  (void)registered;
  auto parsed = engine::ParseJsonInput(fuzz::Text(data, size));
  if (!parsed || !parsed->is_object()) return 0;
  engine::Engine engine(std::make_unique<engine::ManualClock>());
  nlohmann::json node = {
      {"name", "Emitter"},
      {"components",
       {{{"type", "PimoParticle2D.Particle2DSystem"}, {"fields", {{"configValues", *parsed}}}}}}};
  auto made = engine::TemplateLoader::Instantiate(node, nullptr, {});
  if (!made) return 0;
  auto* system = (*made)->GetComponent<sprout::Particle2DSystem>();
  if (!system || !system->configValues) return 0;
  sprout::Particle2D emitter;
  emitter.Seed(static_cast<std::uint32_t>(size));
  emitter.Init((*made)->transform(), true);
  emitter.SetParticle2DConfigVO(system->configValues, true);
  emitter.Populate(emitter.capacity());
  for (float step : {1.0f / 60, 0.0f, -1.0f, 1e9f, std::numeric_limits<float>::quiet_NaN(), 0.5f}) {
    emitter.AdvanceTime(step);
    if (emitter.numParticles() < 0 || emitter.numParticles() > emitter.capacity()) __builtin_trap();
  }
  emitter.UpdateUV();
  emitter.Play(std::numeric_limits<float>::infinity());
  emitter.AdvanceTime(1.0f / 60);
  emitter.Stop(true);
  engine.Steps(2, 1.0 / 60);
  return 0;
}
