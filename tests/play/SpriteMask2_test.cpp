/*
 * White sprites sharing one material are cut by a rectangle that can move and turn, and the tests
 * check both the drawn pixels and the numbers handed to the shader. The mask component maps its
 * rectangle into the frame of each listed sprite and stores the result in that sprite's property
 * block, so sprites with different poses can share the material. The first test predicts each
 * judged pixel by geometry; the other two read the property block after a step.
 */
#include "play/SpriteMask2.h"

#include <gtest/gtest.h>

#include <cmath>

#include "SpriteSceneFixture.h"

namespace {

using engine::Vector2;
using engine::Vector3;
using sprout::SpriteMask2;
using testing_support::ShowsWhiteWhere;

constexpr float kPi = 3.14159265f;

// `p` in the frame of an object at `at` turned by `degrees`.
Vector2 Into(Vector2 p, Vector2 at, float degrees) {
  // Undoes the pose: first the shift, then a turn by minus `degrees`. With `at` at the origin and
  // 90 degrees, the point (1, 0) comes out as (0, -1).
  float t = -degrees * kPi / 180, dx = p.x - at.x, dy = p.y - at.y;
  return {dx * std::cos(t) - dy * std::sin(t), dx * std::sin(t) + dy * std::cos(t)};
}

class SpriteMask2Test : public testing_support::SceneRenderTest {
 protected:
  void SetUp() override {
    SceneRenderTest::SetUp();
    // A skip in the base SetUp returns from that function only, so this one has to leave by itself
    // before it uses the renderer.
    if (IsSkipped()) return;
    // One material for every masked sprite: the rectangles travel in the overrides.
    material = engine::Material::Create(
        testing_support::SampleShader("mainapp_masks", "Masks/SpriteClipLocal"), "masked");
    target = testing_support::CameraTarget();
    mask = engine::SceneObject::Create("bowl")->AddComponent<SpriteMask2>();
    // Given as x, y, width, height: the mask spans -1 to 1 across and -0.5 to 0.5 up, in its own
    // frame.
    mask->maskSize = {-1, -0.5f, 2, 1};
  }
  // Adds a sprite to the mask's list; a sprite made without this would not be in `maskRenderer`.
  engine::SpriteRenderer* masked(float side) {
    auto* sprite = testing_support::WhiteSprite(side, material);
    mask->maskRenderer.emplace_back(sprite);
    return sprite;
  }

  std::shared_ptr<engine::Material> material;
  std::shared_ptr<engine::RenderTexture> target;
  SpriteMask2* mask = nullptr;
};

TEST_F(SpriteMask2Test, EachSpriteIsCutAtTheTurnedRectangleAsBothMoveAndTurn) {
  struct Pose {
    Vector2 at;
    float turn;
  };
  struct Case {
    const char* name;
    Pose mask, left, right;
  };
  const Case cases[] = {
      {"still", {{0, 0}, 0}, {{-0.8f, 0}, 0}, {{0.8f, 0}, 0}},
      {"sprites moved and turned", {{0, 0}, 0}, {{-0.5f, 0.3f}, 25}, {{0.9f, -0.2f}, -70}},
      {"mask moved and turned", {{0.3f, 0.2f}, 35}, {{-0.8f, 0}, 0}, {{0.8f, 0}, 0}},
      {"everything turned", {{-0.2f, 0.1f}, -50}, {{-0.6f, 0.4f}, 120}, {{0.7f, -0.3f}, 10}},
  };
  auto* left = masked(1.5f);
  auto* right = masked(1.5f);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    step();  // the previous case's poses are written; the new ones must show in the next frame
    auto place = [](engine::Component* o, Pose p) {
      o->transform()->localPosition = {p.at.x, p.at.y, 0};
      o->transform()->setLocalEulerAngles({0, 0, p.turn});
    };
    place(mask, c.mask);
    place(left, c.left);
    place(right, c.right);
    step();
    EXPECT_TRUE(ShowsWhiteWhere(*target, [&](Vector2 p) {
      // The pixel is taken into the mask's frame and into each sprite's frame, where the shapes
      // are plain upright boxes. The limit 0.75 is half the side given to masked(1.5f) and has to
      // change with it.
      Vector2 m = Into(p, c.mask.at, c.mask.turn);
      bool inMask = m.x >= -1 && m.x <= 1 && m.y >= -0.5f && m.y <= 0.5f;
      auto inSprite = [&](Pose s) {
        Vector2 q = Into(p, s.at, s.turn);
        return std::abs(q.x) <= 0.75f && std::abs(q.y) <= 0.75f;
      };
      return inMask && (inSprite(c.left) || inSprite(c.right));
    }));
  }
  // The shared material itself was never written.
  EXPECT_FALSE(material->GetVector("_MaskClip") == mask->m_ClipRect);
}

TEST_F(SpriteMask2Test, MissingRenderersAndRenderersWithoutMaterialAreSkipped) {
  auto* gone = masked(1);
  auto* bare = masked(1);
  bare->setSharedMaterial(nullptr);
  // The good sprite comes last in the list, so it gets its values only if the two unusable entries
  // before it do not end the loop.
  auto* kept = masked(1);
  kept->transform()->localPosition = {2, 1, 0};
  kept->transform()->setLocalEulerAngles({0, 0, 90});
  engine::DestroyImmediate(gone->sceneObject());
  step();
  EXPECT_FALSE(bare->HasPropertyBlock());
  engine::MaterialPropertyBlock block;
  kept->GetPropertyBlock(block);
  // The mask's corners (-1, -0.5) and (1, 0.5) in the sprite's space: moved by (-2, -1), turned back.
  const engine::Vector4 want{-1.5f, 3, -0.5f, 1};
  // Worked through: (-1, -0.5) less (2, 1) is (-3, -1.5), turned back a quarter (-1.5, 3); (1,
  // 0.5) gives (-0.5, 1) the same way. The corners are not sorted, so the first y is the larger
  // one.
  EXPECT_EQ(block.GetVector("_MaskClip"), want);
  EXPECT_EQ(mask->m_ClipRect, want);
  EXPECT_NEAR(block.GetFloat("_Rotation"), -90, 1e-3);
  EXPECT_TRUE(block.GetTexture("_MainTex"));  // the sprite's own texture stays in the overrides
}

TEST_F(SpriteMask2Test, WithoutUpdateAlwaysTheRectangleIsWrittenOnlyAtStart) {
  // Set before the first step, so the component already starts with updates off.
  mask->updateAlways = false;
  auto* sprite = masked(1);
  step();
  sprite->transform()->localPosition = {1, 0, 0};
  step(2);
  engine::MaterialPropertyBlock block;
  sprite->GetPropertyBlock(block);
  // Still the rectangle for a sprite at the origin. Computed anew for the sprite at x = 1 it would
  // run from -2 to 0 across.
  EXPECT_EQ(block.GetVector("_MaskClip"), (engine::Vector4{-1, -0.5f, 1, 0.5f}));
  EXPECT_FLOAT_EQ(mask->maskSize.width, 2);
}

}  // namespace
