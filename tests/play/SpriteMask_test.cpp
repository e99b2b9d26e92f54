/*
 * One white sprite is drawn through a material that the mask component feeds with a clip rectangle
 * in world space, and the tests compare the picture with the expected shape. The component takes
 * two opposite corners of its local rectangle through its transform and writes them, with the mask
 * type, into each material in its list. Sprites using such a material are therefore cut at the
 * same world box, whatever their own pose. Tests change the poses or settings, step a frame, and
 * then look at pixels or material values.
 */
#include "play/SpriteMask.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "SpriteSceneFixture.h"

namespace {

using engine::Vector2;
using engine::Vector3;
using sprout::MaskType;
using sprout::SpriteMask;
using testing_support::ShowsWhiteWhere;

// The sprite is 3 units wide and the resting mask 1 by 2, so the mask and not the sprite decides
// the visible edge.
constexpr float kSpriteHalf = 1.5f;

// Inside a square of half side `half` at `centre`, turned by `degrees`.
bool InSquare(Vector2 p, Vector2 centre, float degrees, float half) {
  // Takes the point into the square's own frame by turning it back. For a half side of 1.5 at the
  // origin, (2, 0) is outside when unturned, but at 45 degrees it becomes about (1.41, -1.41) and
  // is inside.
  float t = -degrees * 3.14159265f / 180, dx = p.x - centre.x, dy = p.y - centre.y;
  float x = dx * std::cos(t) - dy * std::sin(t), y = dx * std::sin(t) + dy * std::cos(t);
  return std::abs(x) <= half && std::abs(y) <= half;
}

class SpriteMaskTest : public testing_support::SceneRenderTest {
 protected:
  void SetUp() override {
    SceneRenderTest::SetUp();
    if (IsSkipped()) return;
    material = engine::Material::Create(testing_support::SampleShader("mainapp_masks", "Masks/SpriteClip"),
                                        "masked");
    target = testing_support::CameraTarget();
    sprite = testing_support::WhiteSprite(2 * kSpriteHalf, material);
    mask = engine::SceneObject::Create("bowl")->AddComponent<SpriteMask>();
    mask->maskMaterials = {material};
    // Given as x, y, width, height, so the corners are (-0.5, -1) and (0.5, 1).
    mask->maskSize = {-0.5f, -1, 1, 2};
  }

  std::shared_ptr<engine::Material> material;
  std::shared_ptr<engine::RenderTexture> target;
  engine::SpriteRenderer* sprite = nullptr;
  SpriteMask* mask = nullptr;
};

TEST_F(SpriteMaskTest, SpritesAreCutAtTheWorldRectangleAsMaskAndSpritesMove) {
  struct Case {
    const char* name;
    MaskType type;
    Vector3 maskAt, maskTurn, spriteAt;
    float spriteTurn;
    std::function<bool(Vector2)> inMask;
  };
  // The returned predicate copies the four numbers, because it is kept in the table after this
  // call has ended.
  auto box = [](float x0, float y0, float x1, float y1) {
    return [=](Vector2 p) { return p.x >= x0 && p.x <= x1 && p.y >= y0 && p.y <= y1; };
  };
  // For the moved mask both corners shift by (0.7, -0.2), giving 0.2 to 1.2 across and -1.2 to 0.8
  // up. The None case uses the same half turn that hides everything in the case before it, so a
  // visible sprite proves that the rectangle is ignored.
  const Case cases[] = {
      {"still", MaskType::MaskedCanRotate, {}, {}, {}, 0, box(-0.5f, -1, 0.5f, 1)},
      {"sprite moved and turned", MaskType::MaskedCanRotate, {}, {}, {0.5f, 0.3f, 0}, 30,
       box(-0.5f, -1, 0.5f, 1)},
      {"mask moved", MaskType::MaskedCanRotate, {0.7f, -0.2f, 0}, {}, {}, 0, box(0.2f, -1.2f, 1.2f, 0.8f)},
      // The corners come round to (1, -0.5) and (-1, 0.5): the box they span.
      {"mask turned a quarter", MaskType::MaskCanRotate, {}, {0, 0, 90}, {}, 0, box(-1, -0.5f, 1, 0.5f)},
      // Taken as they come, x min lies right of x max: nothing is inside.
      {"mask turned a half", MaskType::MaskedCanRotate, {}, {0, 0, 180}, {}, 0, [](Vector2) { return false; }},
      {"no mask kind", MaskType::None, {}, {0, 0, 180}, {}, 0, [](Vector2) { return true; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from a drawn frame with everything at rest. The new pose must then show
    // after a single step, and nothing is left over from the previous case.
    mask->transform()->localPosition = {};
    mask->transform()->setLocalEulerAngles({});
    sprite->transform()->localPosition = {};
    sprite->transform()->setLocalEulerAngles({});
    mask->maskType = c.type;
    step();
    mask->transform()->localPosition = c.maskAt;
    mask->transform()->setLocalEulerAngles(c.maskTurn);
    sprite->transform()->localPosition = c.spriteAt;
    sprite->transform()->setLocalEulerAngles({0, 0, c.spriteTurn});
    step();
    Vector2 spriteAt{c.spriteAt.x, c.spriteAt.y};
    EXPECT_TRUE(ShowsWhiteWhere(*target, [&](Vector2 p) {
      return c.inMask(p) && InSquare(p, spriteAt, c.spriteTurn, kSpriteHalf);
    }));
    EXPECT_EQ(material->GetFloat("_MaskType"), static_cast<float>(c.type));
  }
}

TEST_F(SpriteMaskTest, WithoutUpdateAlwaysTheMaskFollowsItsObjectOnlyAtStart) {
  mask->updateAlways = false;
  step();
  mask->transform()->localPosition = {1, 0, 0};
  step(3);
  // The mask object now stands at x = 1, yet the rectangle is the one from the first step.
  EXPECT_EQ(mask->m_ClipRect, (engine::Vector4{-0.5f, -1, 0.5f, 1}));
  EXPECT_TRUE(ShowsWhiteWhere(*target, [](Vector2 p) { return std::abs(p.x) <= 0.5f && std::abs(p.y) <= 1; }));
  // A call by hand refreshes the rectangle even with updates off; the step after it draws the
  // result. The new right edge, 0.5 + 1 = 1.5, falls on the sprite's own edge.
  mask->UpdateMask();
  step();
  EXPECT_TRUE(
      ShowsWhiteWhere(*target, [](Vector2 p) { return p.x >= 0.5f && p.x <= 1.5f && std::abs(p.y) <= 1; }));
}

TEST_F(SpriteMaskTest, ADegenerateRectangleIsRaisedAndEveryMaterialGetsTheWorldCorners) {
  auto second = engine::Material::Create(material->shader(), "second");
  // The null entry stands in the middle so that `second` is reached only if the loop goes on past
  // it.
  mask->maskMaterials = {material, nullptr, second};
  mask->maskSize = {1, 2, 0, -3};
  mask->transform()->localPosition = {1, 1, 0};
  mask->transform()->localScale = {2, 2, 1};
  step();
  EXPECT_FLOAT_EQ(mask->maskSize.width, 0.0001f);
  EXPECT_FLOAT_EQ(mask->maskSize.height, 0.0001f);
  // Both the zero width and the negative height become 0.0001 first. Scaled by 2 and moved by 1,
  // the corner (1, 2) gives (3, 5) and (1.0001, 2.0001) gives (3.0002, 5.0002).
  const engine::Vector4 want{3, 5, 3.0002f, 5.0002f};
  EXPECT_EQ(mask->m_ClipRect, want);
  for (const auto& m : {material, second}) {
    EXPECT_EQ(m->GetVector("_MaskClip"), want);
    // The test leaves maskType alone, so 2 is what a newly added component writes.
    EXPECT_EQ(m->GetFloat("_MaskType"), 2.0f);
  }
  auto* empty = engine::SceneObject::Create("empty")->AddComponent<SpriteMask>();
  empty->maskSize = {0, 0, 0, 0};
  step();  // without materials nothing is computed
  // The width would read 0.0001 had the raising of small sizes run.
  EXPECT_EQ(empty->maskSize.width, 0.0f);
}

}  // namespace
