/*
 * Renders particle systems through a real camera on a 64 x 64 screen and reads pixels back to see
 * where, and in what colour, the particles appear. Settings and a material are put on a component,
 * frames are stepped so the component builds its emitter and draws, and only then are the emitter,
 * the draw-call count and the screen inspected. The same route is checked for a graphic inside a
 * canvas. The last case leaves rendering out and drives an emitter from Lua.
 */
#include "play/Particle2DSystem.h"

#include <gtest/gtest.h>

#include "../engine/render/RenderFixture.h"
#include "../engine/ui/UiFixture.h"
#include "engine/render/BuiltinShaders.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Shader.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "luabind/LuaState.h"
#include "play/Particle2DUGUI.h"

namespace {

using engine::Color;
using engine::Color32;
using sprout::Particle2DConfig;
using sprout::Particle2DSystem;
using sprout::Particle2DUGUI;

// Still particles 8 units wide, one born every 0.1 s for 10 s lives.
std::shared_ptr<Particle2DConfig> StillParticles(int count) {
  auto c = std::make_shared<Particle2DConfig>();
  // The count sets the birth rate as well as the pool size, because the emitter derives its rate
  // as capacity over lifespan: 500 slots over 10 s give 50 births a second, 10 slots give one.
  c->maxParticles = count;
  c->lifespan = 10;
  c->lifespanVariance = 0;
  // With no speed the particles stay where they were born, so a test can name the pixels they must
  // cover.
  c->speed = 0;
  c->speedVariance = 0;
  c->startSize = c->endSize = 8;
  c->startSizeVariance = c->endSizeVariance = 0;
  c->startColor = c->endColor = {1, 1, 1, 1};
  return c;
}

class Particle2DSystemTest : public testing_support::SceneRenderTest {
 protected:
  void SetUp() override {
    SceneRenderTest::SetUp();
    // A skip in the base SetUp returns only from that function, so without this check the code
    // below would still run for a test that is being skipped.
    if (IsSkipped()) return;
    material = std::make_shared<engine::Material>(engine::Shader::Find(engine::BuiltinShaders::kSprite));
    material->SetTexture(engine::Material::kMainTexture, testing_support::SolidTexture(Color(1, 0, 0, 1), 4));
  }
  // One world unit a pixel on the 64 x 64 screen, origin in the middle.
  engine::Camera* MakeCamera() {
    auto* object = engine::SceneObject::Create("Camera");
    object->transform()->setPosition({0, 0, -10});
    auto* camera = object->AddComponent<engine::Camera>();
    camera->orthographic = true;
    // Half the view height: 32 units up and 32 down fill the 64 pixels, which gives one unit a
    // pixel.
    camera->orthographicSize = 32;
    camera->backgroundColor = Color(0, 0, 0, 1);
    return camera;
  }
  Color32 ScreenAt(int x, int y) { return device().screen()->ToTexture2D()->GetPixel(x, y).ToColor32(); }

  std::shared_ptr<engine::Material> material;
};

TEST_F(Particle2DSystemTest, AnEmitterInTheSceneDrawsItsParticlesInOneDrawCall) {
  engine::Camera* camera = MakeCamera();
  auto* object = engine::SceneObject::Create("Sparkles");
  object->transform()->setPosition({10, 5, 0});
  auto* system = object->AddComponent<Particle2DSystem>();
  system->configValues = StillParticles(500);
  system->setMaterial(material);
  step(3);
  // The emitter exists only after frames have run with a material set, hence the steps before this
  // check and the assertion before it is dereferenced.
  ASSERT_TRUE(system->Emitter());
  EXPECT_GT(system->Emitter()->numParticles(), 1);
  EXPECT_EQ(camera->lastDrawCalls(), 1);
  // The particles are 8 wide and centred on (10, 5), so they cover about 6 to 14 across and 1 to 9
  // up. The sample is their centre; the next two, mirrored in x and 10 units higher, lie outside.
  EXPECT_EQ(ScreenAt(32 + 10, 32 + 5), (Color32{255, 0, 0, 255}));
  EXPECT_EQ(ScreenAt(32 - 10, 32 + 5), (Color32{0, 0, 0, 255}));
  EXPECT_EQ(ScreenAt(32 + 10, 32 + 15), (Color32{0, 0, 0, 255}));
}

TEST_F(Particle2DSystemTest, WithoutAMaterialThereIsNoEmitterAndStopClearsTheScreen) {
  MakeCamera();
  auto* bare = engine::SceneObject::Create("Bare")->AddComponent<Particle2DSystem>();
  bare->configValues = StillParticles(10);
  auto* shown = engine::SceneObject::Create("Shown")->AddComponent<Particle2DSystem>();
  shown->configValues = StillParticles(10);
  shown->setMaterial(material);
  step(2);
  // No material was set on this one, so its settings alone do not produce an emitter. The object
  // shown beside it proves that the frames did run.
  EXPECT_FALSE(bare->Emitter());
  EXPECT_EQ(ScreenAt(32, 32), (Color32{255, 0, 0, 255}));
  // The lives last 10 s, far longer than the frames stepped here, so an empty emitter afterwards
  // is the work of this call and not of ageing.
  shown->Stop(true);
  step(2);
  EXPECT_EQ(shown->Emitter()->numParticles(), 0);
  EXPECT_EQ(ScreenAt(32, 32), (Color32{0, 0, 0, 255}));
  // Starts the stopped emitter again with the same settings and material, which the red centre
  // pixel confirms.
  shown->ResetParticle();
  step(2);
  EXPECT_EQ(ScreenAt(32, 32), (Color32{255, 0, 0, 255}));
}

TEST_F(Particle2DSystemTest, InsideACanvasTheGraphicShowsTheParticlesInItsColour) {
  MakeCamera();  // clears the screen every frame
  engine::SceneObject* canvas = testing_support::OverlayCanvas();
  engine::SceneObject* panel = testing_support::UiObject("Panel", canvas, {40, 40}, {-12, 0});
  auto* ui = panel->AddComponent<Particle2DUGUI>();
  ui->configValues = StillParticles(1);
  ui->simulationSpace = sprout::SimulationSpace::Self;  // the layout moves the panel after birth
  // The graphic gets a material with the UI shader, while the texture is the red one shared with
  // the scene tests.
  auto uiMaterial = std::make_shared<engine::Material>(engine::Shader::Find(engine::BuiltinShaders::kUI));
  uiMaterial->SetTexture(engine::Material::kMainTexture, material->mainTexture());
  ui->setMaterial(uiMaterial);
  ui->color = Color(1, 1, 1, 1);
  step(3);
  ASSERT_TRUE(ui->Emitter());
  EXPECT_FALSE(ui->raycastTarget);
  EXPECT_EQ(ScreenAt(32 - 12, 32), (Color32{255, 0, 0, 255}));
  // The particle sits at the panel's centre, 12 left of the middle; the mirrored point would be
  // red if the panel's offset were ignored.
  EXPECT_EQ(ScreenAt(32 + 12, 32).r, 0);
  // Halving red turns 255 into about 128, whereas applying the colour twice would leave about 64,
  // well outside the tolerance of 2.
  ui->color = Color(0.5f, 1, 1, 1);
  step();
  // Tinted once by the graphic's colour, not twice.
  EXPECT_NEAR(ScreenAt(32 - 12, 32).r, 128, 2);
}

TEST_F(Particle2DSystemTest, ScriptsBuildAndRunAnEmitter) {
  luabind::LuaState lua;
  lua.BindAll(engine::Registry::Global());
  lua.Start();
  auto result = lua.DoString(R"(
    local e = PimoParticle2D.Particle2D.New()
    e:Init(nil, true)
    local c = PimoParticle2D.Particle2DConfig.New()
    c.maxParticles = 20000
    c.emitterType = PimoParticle2D.EmitterType.RADIAL
    e:SetParticle2DConfigVO(c)
    e:Populate(10)
    e:AdvanceTime(0.1)
    return e.capacity, e.numParticles, e.isPlaying, PimoParticle2D.Particle2D.MAX_NUM_PARTICLES
  )");
  ASSERT_EQ(result.size(), 4u);
  // The script asked for 20000, which is cut to the pool limit that it also reads back as the
  // fourth result.
  EXPECT_EQ(result[0].asInt(), 16383);
  // A lower bound, because the 0.1 s step adds births of its own and the default lives are random.
  EXPECT_GE(result[1].asInt(), 10);
  EXPECT_EQ(result[2], engine::Value(true));
  EXPECT_EQ(result[3].asInt(), 16383);
  lua.Dispose();
}

}  // namespace
