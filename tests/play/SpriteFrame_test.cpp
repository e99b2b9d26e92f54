#include "play/SpriteFrame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "SpriteSceneFixture.h"
#include "engine/render/BuiltinShaders.h"
#include "engine/render/Texture2D.h"

namespace {

using engine::Color;
using engine::Rect;
using engine::Vector2;
using engine::Vector3;
using sprout::SpriteFrame;
using sprout::TextureFrame;
using sprout::TextureFrames;

std::shared_ptr<TextureFrame> Frame(const char* name, Rect rect, Rect frameSize, Vector2 atlas, bool rotated = false,
                                    std::shared_ptr<engine::Material> material = nullptr) {
  auto f = std::make_shared<TextureFrame>();
  f->name = name;
  f->rect = rect;
  f->frameSize = frameSize;
  f->atlasTextureSize = atlas;
  f->isRotated = rotated;
  f->material = std::move(material);
  return f;
}

std::shared_ptr<TextureFrames> Atlas(std::vector<std::shared_ptr<TextureFrame>> frames) {
  auto atlas = std::make_shared<TextureFrames>();
  atlas->frames = std::move(frames);
  atlas->Reindex();
  return atlas;
}

class SpriteFrameTest : public testing_support::EngineTest {
 protected:
  SpriteFrame* Built(std::shared_ptr<TextureFrames> atlas, const char* name) {
    auto* f = engine::SceneObject::Create("frame")->AddComponent<SpriteFrame>();
    f->textureFrames = std::move(atlas);
    f->setFrameName(name);
    step();  // built when it starts
    EXPECT_TRUE(f->isCreatedMesh());
    return f;
  }
  static std::vector<Vector3> Corners(const SpriteFrame& f) { return f.mesh()->vertices(); }
};

TEST_F(SpriteFrameTest, QuadsFollowTheFrameSizeRotationOffsetAndPivot) {
  struct Case {
    const char* name;
    std::shared_ptr<TextureFrame> frame;
    Vector2 pivot;
    Vector3 low, high;  // vertex 0 and vertex 2
  };
  const Vector2 atlas{512, 512};
  const Case cases[] = {
      {"untrimmed, centred", Frame("a", {0, 0, 200, 100}, {0, 0, 200, 100}, atlas), {0.5f, 0.5f}, {-1, -0.5f, 0},
       {1, 0.5f, 0}},
      // Untrimmed (frame size as stored, like the rectangle): 1 unit wide, 2 high.
      {"rotated", Frame("b", {0, 0, 200, 100}, {0, 0, 200, 100}, atlas, true), {0, 0}, {0, 0, 0}, {1, 2, 0}},
      // Offset ((100 - 120) / 2 - 4, 6 + (80 - 50) / 2) = (-14, 21) texels, then the pivot's share.
      {"trimmed", Frame("c", {10, 20, 100, 50}, {4, 6, 120, 80}, atlas), {1, 0}, {-1.14f, 0.21f, 0},
       {-0.14f, 0.71f, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* f = Built(Atlas({c.frame}), c.frame->name.c_str());
    f->setPivot(c.pivot);
    auto v = Corners(*f);
    ASSERT_EQ(v.size(), 4u);
    EXPECT_EQ(v[0], c.low);
    EXPECT_EQ(v[1], (Vector3{c.low.x, c.high.y, 0}));
    EXPECT_EQ(v[2], c.high);
    EXPECT_EQ(v[3], (Vector3{c.high.x, c.low.y, 0}));
    EXPECT_EQ(f->mesh()->bounds().min(), c.low);  // culling sees the new size
  }
}

TEST_F(SpriteFrameTest, EachChangeWritesOnlyWhatItTouches) {
  const Vector2 atlas{256, 256};
  auto* f = Built(Atlas({Frame("walk_0", {0, 0, 64, 64}, {0, 0, 64, 64}, atlas),
                         Frame("walk_1", {64, 0, 64, 64}, {0, 0, 64, 64}, atlas)}),
                  "walk_0");
  struct Case {
    const char* name;
    std::function<void()> change;
    size_t vertices, uvs, colors, sortings;
  };
  const Case cases[] = {
      {"frame name", [&] { f->setFrameName("walk_1"); }, 4, 4, 0, 0},
      {"the same frame name", [&] { f->setFrameName("walk_1"); }, 0, 0, 0, 0},
      {"pivot", [&] { f->setPivot({0.5f, 0}); }, 4, 0, 0, 0},
      {"texture offset", [&] { f->setUvOffset({1, 2}); }, 0, 4, 0, 0},
      {"colour, before UpdateFrame", [&] { f->setColor({0.5f, 0.5f, 0.5f, 1}); }, 0, 0, 0, 0},
      {"UpdateFrame", [&] { f->UpdateFrame(); }, 0, 0, 4, 0},
      {"UpdateFrame again", [&] { f->UpdateFrame(); }, 0, 0, 0, 0},
      {"brightness", [&] { f->setBrightness(0.25f); }, 0, 0, 4, 0},
      {"sorting order", [&] { f->setSortingOrder(3); }, 0, 0, 0, 1},
      {"a name the atlas lacks", [&] { f->setFrameName("run_0"); }, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const SpriteFrame::Writes before = f->writes;
    c.change();
    EXPECT_EQ(f->writes.vertices - before.vertices, c.vertices);
    EXPECT_EQ(f->writes.uvs - before.uvs, c.uvs);
    EXPECT_EQ(f->writes.colors - before.colors, c.colors);
    EXPECT_EQ(f->writes.sortings - before.sortings, c.sortings);
  }
  EXPECT_EQ(f->frame(), nullptr);  // the unknown name gives no frame ...
  EXPECT_EQ(f->mesh()->vertices()[2], (Vector3{0.32f, 0.64f, 0}));  // ... and the quad stays as it was
  EXPECT_EQ(f->meshRenderer()->sortingOrder, 3);
}

TEST_F(SpriteFrameTest, ColoursAreBrightenedClampedAndPremultiplied) {
  const Vector2 atlas{256, 256};
  auto* f = Built(Atlas({Frame("a", {0, 0, 8, 8}, {0, 0, 8, 8}, atlas)}), "a");
  f->setColor({0.2f, 0.3f, 0.4f, 0.5f});
  EXPECT_EQ(f->mesh()->colors()[0], Color::white);  // not before UpdateFrame
  f->UpdateFrame();
  EXPECT_EQ(f->mesh()->colors()[3], (Color{0.2f, 0.3f, 0.4f, 0.5f}));
  f->setBrightness(0.5f);  // doubles every channel, alpha included
  EXPECT_EQ(f->mesh()->colors()[1], (Color{0.4f, 0.6f, 0.8f, 1}));
  f->setBrightness(4);  // counts as 1
  EXPECT_EQ(f->mesh()->colors()[2], (Color{0.6f, 0.9f, 1.2f, 1.5f}));
  f->m_PreMultiplyAlpha = true;
  f->setBrightness(0);
  EXPECT_EQ(f->mesh()->colors()[0], (Color{0.1f, 0.15f, 0.2f, 0.5f}));
}

TEST_F(SpriteFrameTest, BeforeTheQuadIsBuiltWritesOnlyStoreAndTheFirstFrameIsLookedUpAtStart) {
  auto* f = engine::SceneObject::Create("frame")->AddComponent<SpriteFrame>();
  f->textureFrames = Atlas({Frame("a", {0, 0, 8, 8}, {0, 0, 8, 8}, {64, 64}),
                            Frame("a", {8, 0, 8, 8}, {0, 0, 8, 8}, {64, 64})});
  f->setFrameName("a");
  f->setPivot({1, 1});
  f->setBrightness(1);
  EXPECT_EQ(f->frame(), nullptr);
  EXPECT_EQ(f->writes.vertices, 0u);
  step();
  ASSERT_TRUE(f->isCreatedMesh());
  EXPECT_EQ(f->frame(), f->textureFrames->frames[0]);  // the first of that name
  EXPECT_EQ(f->mesh()->vertices()[0], (Vector3{-0.08f, -0.08f, 0}));
  EXPECT_EQ(f->mesh()->colors()[0], (Color{3, 3, 3, 3}));
  EXPECT_EQ(f->mesh()->triangles(), (std::vector<int>{0, 1, 2, 2, 3, 0}));
  EXPECT_EQ(f->sortingLayerName(), "Default");
  // A mesh taken away is built again when the component is enabled once more.
  f->setEnabled(false);
  f->meshFilter()->sharedMesh = nullptr;
  f->setEnabled(true);
  step();
  EXPECT_EQ(f->meshFilter()->sharedMesh, f->mesh());
  EXPECT_EQ(f->mesh()->vertices()[0], (Vector3{-0.08f, -0.08f, 0}));
}

// Rendered: 8 texels of a frame cover 8 pixels (100 texels a unit, scaled by 12.5 at 8 pixels a unit).
class SpriteFrameDrawTest : public testing_support::SceneRenderTest {
 protected:
  void SetUp() override {
    SceneRenderTest::SetUp();
    if (IsSkipped()) return;
    target = testing_support::CameraTarget();
    // A 16 x 16 atlas, rows listed top first: red | green above, a blue | yellow band below.
    auto texture = engine::Texture2D::Create(16, 16, engine::TextureFormat::RGBA8, "atlas");
    texture->filterMode = engine::FilterMode::Point;
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) {
        bool top = y >= 8, left = x < 8;
        texture->SetPixel(x, y, top ? (left ? Color::red : Color::green) : (left ? Color::blue : Color::yellow));
      }
    texture->Apply();
    auto material = engine::Material::Create(engine::Shader::Find(engine::BuiltinShaders::kSprite), "atlas");
    material->setMainTexture(texture);
    const Vector2 size{16, 16};
    atlas = Atlas({Frame("red", {0, 0, 8, 8}, {0, 0, 8, 8}, size, false, material),
                   // Trimmed: its texels sit at (2, 1) in a 12 x 10 frame, an offset of (-4, 2).
                   Frame("green", {8, 0, 8, 8}, {2, 1, 12, 10}, size, false, material),
                   Frame("band", {0, 8, 16, 8}, {0, 0, 16, 8}, size, true, material)});
    frame = engine::SceneObject::Create("hero")->AddComponent<SpriteFrame>();
    frame->transform()->localScale = {12.5f, 12.5f, 1};
    frame->textureFrames = atlas;
    frame->setFrameName("red");
  }
  // What covers the pixel rectangle [x0, x1) x [y0, y1) of the target, and black around it.
  ::testing::AssertionResult Shows(int x0, int y0, int x1, int y1, std::function<Color(int, int)> inside) {
    for (int y = 0; y < testing_support::kTargetSize; ++y)
      for (int x = 0; x < testing_support::kTargetSize; ++x) {
        bool in = x >= x0 && x < x1 && y >= y0 && y < y1;
        Color want = in ? inside(x, y) : Color::black;
        Color got = target->GetPixel(x, y);
        float off = std::max({std::abs(got.r - want.r), std::abs(got.g - want.g), std::abs(got.b - want.b)});
        if (off > 2.5f / 255)
          return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is " << target->GetPixel(x, y)
                                               << ", expected " << want;
      }
    return ::testing::AssertionSuccess();
  }

  std::shared_ptr<engine::RenderTexture> target;
  std::shared_ptr<TextureFrames> atlas;
  SpriteFrame* frame = nullptr;
};

TEST_F(SpriteFrameDrawTest, AFrameChangeShowsTheNewFramesTexelsAtItsPivotAndOffset) {
  step();
  auto solid = [](Color c) { return [c](int, int) { return c; }; };
  EXPECT_TRUE(Shows(16, 16, 24, 24, solid(Color::red)));  // pivot at the bottom left, on the origin
  frame->setPivot({0.5f, 0.5f});
  frame->setFrameName("green");
  step();
  // Offset (-4, 2) texels, then half the frame back: x from -8 to 0, y from -2 to 6.
  EXPECT_TRUE(Shows(8, 14, 16, 22, solid(Color::green)));
  frame->setUvOffset({50, 0});  // half the atlas to the left: red shows through the green frame
  step();
  EXPECT_TRUE(Shows(8, 14, 16, 22, solid(Color::red)));
  frame->setUvOffset({0, 0});
  frame->setPivot({0, 0});
  frame->setFrameName("band");
  step();
  // Stored a quarter turn round: 8 wide and 16 high; the atlas's left (blue) comes out on top.
  EXPECT_TRUE(Shows(16, 16, 24, 32, [](int, int y) { return y >= 24 ? Color::blue : Color::yellow; }));
  frame->setColor({0.5f, 0.5f, 0.5f, 1});
  step();
  EXPECT_EQ(target->GetPixel(20, 28), Color::blue);  // the colour waits for UpdateFrame
  frame->UpdateFrame();
  step();
  EXPECT_TRUE(Shows(16, 16, 24, 32, [](int, int y) {
    return (y >= 24 ? Color::blue : Color::yellow) * Color{0.5f, 0.5f, 0.5f, 1};
  }));
}

}  // namespace
