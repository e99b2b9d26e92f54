/*
 * Renders small canvases and reads pixels back to see what ended up on top. Panels are placed
 * relative to the centre of their parent, step() produces a frame, and At() samples it, so a test
 * has to step after a change before it samples again. The tests go through overlay, camera and
 * world canvases, and through groups, both kinds of mask and meshes supplied from outside. The
 * expected pixels assume a 64 by 64 screen with its origin at the bottom left.
 */
#include "engine/ui/Canvas.h"

#include <gtest/gtest.h>

#include "engine/render/Camera.h"
#include "engine/render/RenderFixture.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasRenderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/Mask.h"
#include "engine/ui/MaskableGraphic.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/UiFixture.h"

namespace {

using namespace engine;
using testing_support::OverlayCanvas;
using testing_support::RectOf;
using testing_support::SolidTexture;
using testing_support::UiObject;

// A graphic that fills its own mesh: a triangle over the left half of its rectangle.
class Wedge : public MaskableGraphic {
 protected:
  // The vertices are white and the graphic's own color tints them, which is why setting it to
  // green is enough to get a green wedge. The texture coordinates stop at 0.5 because the triangle
  // reaches just the middle of the rectangle.
  void OnPopulateMesh(VertexHelper& vh) override {
    Rect r = pixelAdjustedRect();
    vh.AddVert({r.xMin(), r.yMin(), 0}, Color::white, {0, 0});
    vh.AddVert({r.xMin(), r.yMax(), 0}, Color::white, {0, 1});
    vh.AddVert({r.center().x, r.yMin(), 0}, Color::white, {0.5f, 0});
    vh.AddTriangle(0, 1, 2);
  }
};

class CanvasTest : public testing_support::SceneRenderTest {
 protected:
  // Clears the screen to black before each frame and draws nothing itself.
  void SetUp() override {
    // The base has to run first, as it may skip the test. A skip there returns from the base
    // function only, so it is checked again here before scene objects are created.
    SceneRenderTest::SetUp();
    if (IsSkipped()) return;
    auto* clear = SceneObject::Create("Clear")->AddComponent<Camera>();
    clear->cullingMask = 0;
    // A low depth makes this camera render ahead of those with a higher one, so it does not wipe
    // out what they draw.
    clear->depth = -100;
  }
  // Reads the whole screen back for each sample; y counts upwards.
  Color At(int x, int y) { return device().screen()->ToTexture2D()->GetPixel(x, y); }
  // The last argument is the offset from the parent's centre: {0, 16} on a 64 pixel canvas puts
  // the centre at (32, 48).
  static Image* Panel(const std::string& name, SceneObject* parent, Vector2 size, Color colour,
                      Vector2 at = {0, 0}) {
    auto* image = UiObject(name, parent, size, at)->AddComponent<Image>();
    image->color = colour;
    return image;
  }
  const Color red{1, 0, 0, 1}, green{0, 1, 0, 1}, blue{0, 0, 1, 1}, black{0, 0, 0, 1};
};

// Varies sorting order, sibling order and a nested canvas in turn, sampling the centre, where the
// small blue panel lies, and a corner it does not reach.
TEST_F(CanvasTest, OverlaysDrawBySortingOrderAndHierarchy) {
  SceneObject* back = OverlayCanvas("Back", 1);
  SceneObject* front = OverlayCanvas("Front", 0);
  Panel("Red", back, {64, 64}, red);
  Panel("Green", front, {64, 64}, green);
  Image* top = Panel("Blue", back, {16, 16}, blue);
  step();
  // "Back" sorts after "Front", and within it the later sibling draws last.
  EXPECT_EQ(At(32, 32), blue);
  EXPECT_EQ(At(4, 4), red);
  back->GetComponent<Canvas>()->sortingOrder = -1;
  top->transform()->SetAsFirstSibling();
  step();
  EXPECT_EQ(At(4, 4), green);
  // Depth counts from 0 in drawing order within the canvas, so the first sibling is the lowest.
  EXPECT_EQ(top->depth(), 0);
  // Red and blue differ in color alone, and that does not split the batch.
  EXPECT_EQ(back->GetComponent<Canvas>()->batchCount(), 1u);

  // A canvas with override sorting added at run time lifts its element over every other canvas;
  // removing it puts the element back in its parent's order.
  auto* lifted = top->sceneObject()->AddComponent<Canvas>();
  lifted->overrideSorting = true;
  lifted->sortingOrder = 10;
  step();
  EXPECT_EQ(At(32, 32), blue);
  DestroyImmediate(lifted);
  step();
  // Blue has gone back to "Back", which now sorts at -1 below "Front" at 0, so green covers it.
  EXPECT_EQ(At(32, 32), green);
}

TEST_F(CanvasTest, GroupsFadeAndMasksClipTheirSubtrees) {
  SceneObject* canvas = OverlayCanvas();
  SceneObject* faded = UiObject("Faded", canvas, {64, 32}, {0, 16});
  // White at half alpha over the black clear gives about 0.5 per channel; the tolerance below
  // absorbs rounding to the stored color depth.
  faded->AddComponent<CanvasGroup>()->alpha = 0.5f;
  Panel("White", faded, {64, 32}, Color::white);
  // Centred at (16, 16), the mask covers 8 to 24 on both axes. The clipped image reaches from -16
  // to 48 and is cut at the edges, while the one offset by 24 spans x from 36 to 44, entirely
  // outside, and is culled as a whole.
  SceneObject* mask = UiObject("Mask", canvas, {16, 16}, {-16, -16});
  mask->AddComponent<RectMask2D>();
  Image* clipped = Panel("Clipped", mask, {64, 64}, red);
  Image* outside = Panel("Outside", mask, {8, 8}, green, {24, 0});
  step();
  Color half = At(32, 48);
  EXPECT_NEAR(half.r, 0.5f, 0.02f);
  EXPECT_EQ(At(16, 16), red);    // inside the mask
  EXPECT_EQ(At(30, 16), black);  // on the clipped image, outside the mask
  EXPECT_FALSE(clipped->culled());
  EXPECT_TRUE(outside->culled());
  EXPECT_TRUE(outside->canvasRenderer()->culledByMask());

  // A stencil mask clips to its graphic's rectangle and may hide that graphic.
  DestroyImmediate(mask->GetComponent<RectMask2D>());
  mask->AddComponent<Image>()->color = blue;
  auto* stencil = mask->AddComponent<Mask>();
  step();
  // The mask's own blue image is drawn as well, but its child lies on top of it here.
  EXPECT_EQ(At(16, 16), red);
  EXPECT_EQ(At(30, 16), black);
  stencil->showMaskGraphic = false;
  // An image that opts out of masking is drawn past the mask's edge again, so (30, 16) turns from
  // black to red.
  clipped->maskable = false;
  step();
  EXPECT_EQ(At(30, 16), red);
}

// First lets the graphic build its own mesh, then hands its renderer a finished one, and last
// hides that through the renderer's cull flag.
TEST_F(CanvasTest, ACustomGraphicFillsItsMeshAndARendererShowsAnOutsideMesh) {
  SceneObject* canvas = OverlayCanvas();
  auto* wedge = UiObject("Wedge", canvas, {64, 64})->AddComponent<Wedge>();
  wedge->color = green;
  step();
  // The triangle's corners are (0, 0), (0, 64) and (32, 0). (2, 2) and (2, 48) fall inside its
  // sloping edge, and (40, 2) is to the right of it.
  EXPECT_EQ(At(2, 2), green);
  EXPECT_EQ(At(40, 2), black);
  EXPECT_EQ(At(2, 48), green);

  auto mesh = std::make_shared<Mesh>("quad");
  // Mesh coordinates start at the centre of the 64 pixel graphic, so this quad covers the upper
  // right quarter of the screen, from 32 to 64 on both axes.
  ASSERT_TRUE(mesh->SetVertices({{0, 0, 0}, {0, 32, 0}, {32, 32, 0}, {32, 0, 0}}));
  mesh->SetUVs({{0, 0}, {0, 1}, {1, 1}, {1, 0}});
  mesh->SetTriangles({0, 1, 2, 2, 3, 0});
  CanvasRenderer* renderer = wedge->canvasRenderer();
  renderer->SetMesh(mesh);
  renderer->SetMaterial(Graphic::DefaultMaterial(), SolidTexture(blue));
  // A white tint leaves the texture's blue unchanged. The color change must not bring the wedge's
  // own mesh back either, which the black pixel at (2, 2) confirms.
  wedge->color = Color::white;
  step();
  EXPECT_EQ(At(40, 40), blue);
  EXPECT_EQ(At(2, 2), black);
  renderer->cull = true;
  step();
  EXPECT_EQ(At(40, 40), black);
  EXPECT_TRUE(wedge->culled());
}

TEST_F(CanvasTest, ACameraCanvasIsDrawnByItsCameraInSortingOrderWithSprites) {
  SceneObject* cameraObject = SceneObject::Create("Camera");
  auto* camera = cameraObject->AddComponent<Camera>();
  camera->orthographic = true;
  camera->orthographicSize = 1;
  camera->backgroundColor = black;
  cameraObject->transform()->localPosition = {0, 0, -10};
  SceneObject* spriteObject = SceneObject::Create("Sprite");
  auto* sprite = spriteObject->AddComponent<SpriteRenderer>();
  sprite->setSprite(Sprite::Create(SolidTexture(red, 200), {0, 0, 200, 200}));
  sprite->sortingOrder = 1;

  SceneObject* canvasObject = OverlayCanvas();
  auto* canvas = canvasObject->GetComponent<Canvas>();
  canvas->renderMode = RenderMode::ScreenSpaceCamera;
  canvas->setWorldCamera(camera);
  // Puts the canvas at z = -5, nearer to the camera than the sprite at z = 0. The sprite still
  // covers it at first, so sorting order decides before distance does.
  canvas->planeDistance = 5;
  Panel("Green", canvasObject, {32, 32}, green);
  step();
  EXPECT_EQ(At(32, 32), red);
  canvas->sortingOrder = 2;
  step();
  EXPECT_EQ(At(32, 32), green);
  EXPECT_EQ(At(4, 4), red);
  // Without its camera it is an overlay again.
  canvas->sortingOrder = 0;
  canvas->setWorldCamera(nullptr);
  step();
  // The canvas has order 0 against the sprite's 1, yet it shows: an overlay is drawn over what the
  // cameras rendered.
  EXPECT_EQ(At(32, 32), green);
}

TEST_F(CanvasTest, AWorldCanvasKeepsItsPlacementAndIsDrawnByEveryCamera) {
  SceneObject* cameraObject = SceneObject::Create("Camera");
  auto* camera = cameraObject->AddComponent<Camera>();
  camera->orthographic = true;
  camera->orthographicSize = 1;
  cameraObject->transform()->localPosition = {0, 0, -10};
  SceneObject* canvasObject = OverlayCanvas();
  canvasObject->GetComponent<Canvas>()->renderMode = RenderMode::WorldSpace;
  RectOf(canvasObject)->sizeDelta = {100, 100};
  canvasObject->transform()->localPosition = {0.5f, 0, 0};
  // 100 units at a scale of 0.01 make one world unit. The camera shows 2 units over 64 pixels, so
  // the panel covers x from 32 to 64, which includes 40 but not 20.
  canvasObject->transform()->localScale = {0.01f, 0.01f, 0.01f};
  Panel("Panel", canvasObject, {100, 100}, green);
  step();
  // One unit square centred at x = 0.5: the right half of the view's middle.
  EXPECT_EQ(canvasObject->transform()->localPosition, (Vector3{0.5f, 0, 0}));
  EXPECT_EQ(At(40, 32), green);
  EXPECT_EQ(At(20, 32), black);
  // With no camera assigned, a world canvas falls back to the main camera for events; an assigned
  // one takes precedence.
  EXPECT_EQ(canvasObject->GetComponent<Canvas>()->eventCamera(), Camera::main());
  canvasObject->GetComponent<Canvas>()->setWorldCamera(camera);
  EXPECT_EQ(canvasObject->GetComponent<Canvas>()->eventCamera(), camera);
}

}  // namespace
