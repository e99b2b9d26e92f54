/*
 * Checks the vertices Image builds for its filled, sliced, tiled and simple types, and the pixels
 * Image and RawImage leave on the screen. The geometry tests can read the vertex list right after
 * the setters, without stepping a frame; CoverageOf boils it down to an area and a centroid, so a
 * fill is judged by what it covers and not by how it is cut into quads. The rendering tests need a
 * stepped frame before the screen is read, and compare it with reference pictures or single
 * pixels.
 */
#include "engine/ui/Image.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/Camera.h"
#include "engine/render/RenderFixture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/UiFixture.h"
#include "support/EngineFixture.h"

namespace {

using namespace engine;
using testing_support::OverlayCanvas;
using testing_support::RectOf;
using testing_support::SolidTexture;
using testing_support::UiObject;

// Area and centroid of the quads (each drawn as the triangles 0 1 2 and 0 2 3).
struct Coverage {
  float area = 0;
  Vector2 centroid{0, 0};
};
// The centroid is the mean of the triangles' centroids weighted by area, so zero-area triangles
// add nothing. Overlapping quads count twice, which makes an overlap show up as too much area.
Coverage CoverageOf(const std::vector<DrawVertex>& quads) {
  Coverage c;
  auto triangle = [&](Vector3 a, Vector3 b, Vector3 d) {
    // Half the cross product of two edges; the absolute value lets either winding count as
    // positive.
    float area = std::abs((b.x - a.x) * (d.y - a.y) - (d.x - a.x) * (b.y - a.y)) * 0.5f;
    c.area += area;
    c.centroid = c.centroid + Vector2{(a.x + b.x + d.x) / 3, (a.y + b.y + d.y) / 3} * area;
  };
  // Written as i + 3 < size because size() - 3 would wrap around for an empty list.
  for (std::size_t i = 0; i + 3 < quads.size(); i += 4) {
    triangle(quads[i].position, quads[i + 1].position, quads[i + 2].position);
    triangle(quads[i].position, quads[i + 2].position, quads[i + 3].position);
  }
  // An empty fill keeps the centroid (0, 0) instead of dividing by zero.
  if (c.area > 0) c.centroid = c.centroid * (1 / c.area);
  return c;
}

class ImageTest : public testing_support::EngineTest {
 protected:
  Image* MakeImage(Vector2 size) {
    SceneObject* canvas = OverlayCanvas();
    return UiObject("Image", canvas, size)->AddComponent<Image>();
  }
};

TEST_F(ImageTest, FilledImagesCoverTheirShareOfTheRectangleFromTheirOrigin) {
  struct Case {
    const char* name;
    Image::FillMethod method;
    int origin;
    bool clockwise;
    float amount;
    Vector2 centroidSign;  // which side of the centre the filled part lies on (0: centred)
  };
  using M = Image::FillMethod;
  // The 80 x 80 rectangle runs from -40 to 40 on both axes. A quarter from the left covers x -40
  // to -20, so its centroid is (-30, 0) and the signs are {-1, 0}. A quarter clockwise from the
  // bottom is the lower left quadrant, centred on (-20, -20).
  const Case cases[] = {
      {"horizontal from the left", M::Horizontal, 0, true, 0.25f, {-1, 0}},
      {"horizontal from the right", M::Horizontal, 1, true, 0.5f, {1, 0}},
      {"vertical from the top", M::Vertical, 1, true, 0.75f, {0, 1}},
      {"radial 90, bottom left corner, clockwise", M::Radial90, 0, true, 0.5f, {-1, 1}},
      {"radial 90, bottom left corner, anticlockwise", M::Radial90, 0, false, 0.5f, {1, -1}},
      {"radial 180 from the bottom edge, clockwise", M::Radial180, 0, true, 0.5f, {-1, 0}},
      {"radial 360 from the bottom, clockwise, a quarter", M::Radial360, 0, true, 0.25f, {-1, -1}},
      {"radial 360 from the top, anticlockwise, a quarter", M::Radial360, 2, false, 0.25f, {-1, 1}},
      {"radial 360 from the right, three quarters", M::Radial360, 1, true, 0.75f, {-1, -1}},
      {"radial 360 full", M::Radial360, 0, true, 1.0f, {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Image* image = MakeImage({80, 80});
    image->setType(Image::Type::Filled);
    image->setFillMethod(c.method);
    image->setFillOrigin(c.origin);
    image->setFillClockwise(c.clockwise);
    image->setFillAmount(c.amount);
    Coverage got = CoverageOf(image->geometry());
    // The radial cuts here fall on the square's diagonals or axes, where the share of the angle
    // equals the share of the area. Other amounts, or a rectangle that is not square, need not
    // give 6400 * amount.
    EXPECT_NEAR(got.area, 6400 * c.amount, 1.0f);
    for (int axis = 0; axis < 2; ++axis) {
      float v = got.centroid[axis];
      // A margin of 1 is well inside the weakest case: three quarters of a turn leaves the
      // centroid about 6.7 from the centre.
      if (c.centroidSign[axis] > 0) {
        EXPECT_GT(v, 1.0f) << "axis " << axis;
      }
      if (c.centroidSign[axis] < 0) {
        EXPECT_LT(v, -1.0f) << "axis " << axis;
      }
      if (c.centroidSign[axis] == 0) {
        EXPECT_NEAR(v, 0, 0.5f) << "axis " << axis;
      }
    }
    // Going through the root removes the canvas along with the image, so cases do not pile up in
    // the scene.
    DestroyImmediate(image->sceneObject()->transform()->root()->sceneObject());
  }
}

TEST_F(ImageTest, FillAmountIsClampedAndAnEmptyFillDrawsNothing) {
  Image* image = MakeImage({10, 10});
  image->setType(Image::Type::Filled);
  image->setFillAmount(3);
  EXPECT_FLOAT_EQ(image->fillAmount(), 1);
  image->setFillAmount(-1);
  EXPECT_FLOAT_EQ(image->fillAmount(), 0);
  EXPECT_TRUE(image->geometry().empty());
  // Comparisons with NaN are false, so an ordinary clamp can let it through; here it must end as
  // 0.
  image->setFillAmount(std::nanf(""));
  EXPECT_FLOAT_EQ(image->fillAmount(), 0);
}

TEST_F(ImageTest, SlicedImagesKeepTheirBordersAndPreserveAspectFitsTheSprite) {
  auto texture = SolidTexture(Color::white, 32);
  // The sprite takes only 16 of the texture's 32 rows, yet its uvs are fractions of the whole
  // texture, hence the division by 32 on both axes below.
  auto sprite = Sprite::Create(texture, {0, 0, 32, 16}, {0.5f, 0.5f}, 100, {4, 4, 4, 4});
  Image* image = MakeImage({200, 100});
  image->setSprite(sprite);
  image->setType(Image::Type::Sliced);
  // Borders cut the rectangle into 3 x 3 pieces of four vertices; without the centre eight remain.
  EXPECT_EQ(image->geometry().size(), 9u * 4);
  image->setFillCenter(false);
  EXPECT_EQ(image->geometry().size(), 8u * 4);
  // The bottom-left corner piece is the border's size and shows the sprite's corner texels.
  const DrawVertex* corner = image->geometry().data();
  // Vertex 2 is the piece's inner corner: (-100, -50) plus the border of 4 on each axis.
  EXPECT_EQ(corner[2].position, (Vector3{-96, -46, 0}));
  EXPECT_EQ(corner[2].uv, (Vector2{4.0f / 32, 4.0f / 32}));

  // Tiled at the sprite's own size; the last row and column are cut, uvs with them.
  auto plain = Sprite::Create(texture, {0, 0, 32, 16});
  image->setSprite(plain);
  image->setType(Image::Type::Tiled);
  RectOf(image->sceneObject())->sizeDelta = {80, 20};
  // 80 / 32 = 2.5 makes three columns and 20 / 16 = 1.25 makes two rows.
  ASSERT_EQ(image->geometry().size(), 3u * 2 * 4);
  const DrawVertex& last = image->geometry().back();  // the top right tile's bottom-right corner
  EXPECT_EQ(last.position, (Vector3{40, -10 + 16, 0}));
  EXPECT_EQ(last.uv, (Vector2{0.5f, 0}));  // half of the tile, which spans the whole texture width
  image->setSprite(sprite);

  image->setType(Image::Type::Simple);
  image->setPreserveAspect(true);
  // A 2:1 sprite in a 100 x 100 square is limited by the width, so it is drawn 100 x 50.
  RectOf(image->sceneObject())->sizeDelta = {100, 100};
  Coverage fit = CoverageOf(image->geometry());
  EXPECT_NEAR(fit.area, 100 * 50, 0.5f);
  image->SetNativeSize();
  EXPECT_EQ(RectOf(image->sceneObject())->sizeDelta, (Vector2{32, 16}));
}

TEST_F(ImageTest, ADestroyedSpriteDrawsAsNoSprite) {
  auto texture = SolidTexture(Color::white, 8);
  auto sprite = Sprite::Create(texture, {0, 0, 8, 8});
  Image* image = MakeImage({20, 20});
  image->setSprite(sprite);
  image->setType(Image::Type::Sliced);
  EXPECT_EQ(image->mainTexture(), texture);
  // The test still holds the sprite, so the image has to notice the unloaded state and cannot wait
  // for a null pointer.
  sprite->markUnloaded();
  EXPECT_EQ(image->activeSprite(), nullptr);
  EXPECT_EQ(image->mainTexture(), nullptr);
  // Asks for the rebuild explicitly. The type is still Sliced, but without a usable sprite one
  // quad with uvs up to (1, 1) is expected.
  image->SetVerticesDirty();
  EXPECT_EQ(image->geometry().size(), 4u);
  EXPECT_EQ(image->geometry()[2].uv, (Vector2{1, 1}));
  image->SetNativeSize();  // nothing to size by
  EXPECT_EQ(RectOf(image->sceneObject())->sizeDelta, (Vector2{20, 20}));
  step(2);
  EXPECT_EQ(image->canvas()->quadCount(), 1u);
}

// Filled images drawn on an overlay canvas, against reference pictures.
class ImageRenderTest : public testing_support::SceneRenderTest {
 protected:
  void SetUp() override {
    SceneRenderTest::SetUp();
    // A skip raised in the base SetUp only returns from that function, so this one has to stop by
    // itself.
    if (IsSkipped()) return;
    auto* clear = SceneObject::Create("Clear")->AddComponent<Camera>();
    // With no layer in its mask the camera draws no objects and leaves just its background under
    // the canvas.
    clear->cullingMask = 0;
  }
};

TEST_F(ImageRenderTest, FilledImagesAtSeveralAmountsMatchTheirReferences) {
  auto texture = SolidTexture(Color::white, 4);
  auto sprite = Sprite::Create(texture, {0, 0, 4, 4});
  struct Case {
    const char* reference;
    float amounts[4];
  };
  const Case cases[] = {{"fill_quarter", {0.25f, 0.25f, 0.25f, 0.25f}},
                        {"fill_mixed", {0.1f, 0.6f, 0.9f, 0.45f}}};
  using M = Image::FillMethod;
  const M methods[4] = {M::Horizontal, M::Vertical, M::Radial90, M::Radial360};
  const Color colours[4] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 0, 1}};
  const Vector2 places[4] = {{-16, 16}, {16, 16}, {-16, -16}, {16, -16}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reference);
    SceneObject* canvas = OverlayCanvas();
    // One index picks method, colour, place and amount. Centres 16 from the middle and a size of
    // 28 leave a gap of 4 between neighbours.
    for (int i = 0; i < 4; ++i) {
      auto* image = UiObject("Image", canvas, {28, 28}, places[i])->AddComponent<Image>();
      image->setSprite(sprite);
      image->color = colours[i];
      image->setType(Image::Type::Filled);
      image->setFillMethod(methods[i]);
      image->setFillAmount(c.amounts[i]);
    }
    step();
    EXPECT_TRUE(testing_support::MatchesReference(*device().screen(),
                                                  std::string("../../ui/reference/") + c.reference));
    // Otherwise this case's images would still be drawn in the next picture.
    DestroyImmediate(canvas);
  }
}

TEST_F(ImageRenderTest, RawImagesShowTheirUvRectangle) {
  auto texture = Texture2D::Create(2, 1, TextureFormat::RGBA8, "two");
  texture->SetPixel(0, 0, Color{1, 0, 0, 1});
  texture->SetPixel(1, 0, Color{0, 0, 1, 1});
  // Point sampling keeps the red texel from blending in where the uv rectangle starts, at the edge
  // between the two texels.
  texture->filterMode = FilterMode::Point;
  texture->Apply();
  SceneObject* canvas = OverlayCanvas();
  auto* raw = UiObject("Raw", canvas, {64, 64})->AddComponent<RawImage>();
  raw->setTexture(texture);
  raw->setUvRect({0.5f, 0, 0.5f, 1});
  step();
  auto pixels = device().screen()->ToTexture2D();
  // Both ends must be blue; with the whole texture shown, the left one would be red.
  EXPECT_EQ(pixels->GetPixel(5, 5), (Color{0, 0, 1, 1}));
  EXPECT_EQ(pixels->GetPixel(60, 60), (Color{0, 0, 1, 1}));
  raw->SetNativeSize();
  // Native size counts only the part shown: half of 2 texels by all of 1.
  EXPECT_EQ(RectOf(raw->sceneObject())->sizeDelta, (Vector2{1, 1}));
}

}  // namespace
