/*
 * Builds the mesh that shows a sprite in one of several styles. Setters store a value and mark the
 * vertices dirty; the later rebuild enters OnPopulateMesh, which picks a fill routine by type and
 * falls back to a single stretched quad where slicing or tiling cannot apply. The sprite is
 * fetched through activeSprite(), so an unloaded sprite or texture is treated as none throughout.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>

#include "engine/math/MathCommon.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"

namespace engine {
namespace {

// A fill below this adds no vertices at all.
constexpr float kMinFill = 0.001f;
constexpr float kMaxTiles = 10000;

// Maps a point of r linearly to the matching point of uv. With r from 0 to 100 and uv starting at
// 0.5 with width 0.5, x = 25 gives 0.625. A side of zero length maps to the start of uv instead of
// dividing by zero.
Vector2 UvAt(const Rect& r, const Rect& uv, float x, float y) {
  float tx = r.width != 0 ? (x - r.x) / r.width : 0, ty = r.height != 0 ? (y - r.y) / r.height : 0;
  return {uv.x + tx * uv.width, uv.y + ty * uv.height};
}

// Where a ray from `c` at `degrees` leaves the rectangle.
Vector2 Exit(const Rect& r, Vector2 c, float degrees) {
  float a = degrees * kDeg2Rad;
  float dx = std::cos(a), dy = std::sin(a);
  // The sides the ray heads towards each give a distance, and the nearest is the exit. From the
  // centre of a 200 by 100 rectangle at 45 degrees, the top is reached at 70.7 and the right side
  // at 141.4, so the ray leaves 50 right and 50 up. Directions close to zero are skipped to avoid
  // dividing by them.
  float t = 1e30f;
  if (dx > 1e-6f) t = std::min(t, (r.xMax() - c.x) / dx);
  if (dx < -1e-6f) t = std::min(t, (r.xMin() - c.x) / dx);
  if (dy > 1e-6f) t = std::min(t, (r.yMax() - c.y) / dy);
  if (dy < -1e-6f) t = std::min(t, (r.yMin() - c.y) / dy);
  if (t > 1e29f) t = 0;
  return {c.x + dx * t, c.y + dy * t};
}

float Wrap360(float degrees) {
  // fmod keeps the sign of its input, so -90 stays -90 and needs a full turn added to become 270.
  float d = std::fmod(degrees, 360.0f);
  return d < 0 ? d + 360.0f : d;
}

}  // namespace

void Image::setSprite(std::shared_ptr<Sprite> sprite) {
  if (sprite_ == sprite) return;
  sprite_ = std::move(sprite);
  SetVerticesDirty();
}
void Image::setType(Type type) {
  type_ = type;
  SetVerticesDirty();
}
void Image::setFillMethod(FillMethod method) {
  fillMethod_ = method;
  SetVerticesDirty();
}
void Image::setFillAmount(float amount) {
  // NaN compares false with both bounds and would slip through the clamp, and as it never equals
  // the stored amount it would also force a rebuild on each call.
  float clamped = std::isnan(amount) ? 0.0f : std::clamp(amount, 0.0f, 1.0f);
  if (clamped == fillAmount_) return;
  fillAmount_ = clamped;
  SetVerticesDirty();
}
void Image::setFillOrigin(int origin) {
  fillOrigin_ = origin;
  SetVerticesDirty();
}
void Image::setFillClockwise(bool clockwise) {
  fillClockwise_ = clockwise;
  SetVerticesDirty();
}
void Image::setFillCenter(bool fill) {
  fillCenter_ = fill;
  SetVerticesDirty();
}
void Image::setPreserveAspect(bool preserve) {
  preserveAspect_ = preserve;
  SetVerticesDirty();
}

std::shared_ptr<Sprite> Image::activeSprite() const {
  if (!sprite_ || sprite_->isUnloaded()) return nullptr;
  const auto& texture = sprite_->texture();
  // Refusing empty textures also keeps zero out of the divisions by texture size in FillSliced.
  if (!texture || texture->isUnloaded() || texture->width() <= 0 || texture->height() <= 0) return nullptr;
  return sprite_;
}

std::shared_ptr<Texture> Image::mainTexture() const {
  auto sprite = activeSprite();
  return sprite ? sprite->texture() : nullptr;
}

Vector2 Image::preferredSize() const {
  auto sprite = activeSprite();
  if (!sprite) return {0, 0};
  Canvas* c = canvas();
  float reference = c ? c->referencePixelsPerUnit : 100;
  // One texel covers reference / pixelsPerUnit units: a sprite 64 texels wide at 50 pixels per
  // unit, with a reference of 100, comes out 128 wide.
  float scale = sprite->pixelsPerUnit() > 0 ? reference / sprite->pixelsPerUnit() : 1;
  return {sprite->rect().width * scale, sprite->rect().height * scale};
}

void Image::SetNativeSize() {
  RectTransform* rt = rectTransform();
  if (!activeSprite() || !rt) return;
  // The anchors are brought together first so that sizeDelta stands for the whole size.
  rt->anchorMax = rt->anchorMin;
  rt->sizeDelta = preferredSize();
  SetVerticesDirty();
}

Rect Image::DrawingRect(const Sprite* sprite) const {
  Rect r = pixelAdjustedRect();
  if (!preserveAspect_ || !sprite || sprite->rect().height <= 0 || r.width <= 0 || r.height <= 0) return r;
  float spriteRatio = sprite->rect().width / sprite->rect().height;
  float rectRatio = r.width / r.height;
  Vector2 pivot = rectTransform() ? rectTransform()->pivot : Vector2{0.5f, 0.5f};
  // A sprite wider in proportion than the rectangle keeps the full width and gives up height, and
  // the pivot divides the leftover. A 2:1 sprite in a 100 by 100 rectangle becomes 100 by 50,
  // raised by 25 at pivot 0.5.
  if (spriteRatio > rectRatio) {
    float h = r.width / spriteRatio;
    r.y += (r.height - h) * pivot.y;
    r.height = h;
  } else {
    float w = r.height * spriteRatio;
    r.x += (r.width - w) * pivot.x;
    r.width = w;
  }
  return r;
}

void Image::OnPopulateMesh(VertexHelper& vh) {
  auto sprite = activeSprite();
  switch (type_) {
    case Type::Tiled:
      // Only a sprite without a border is tiled. One with a border goes on to be sliced, and one
      // that cannot be tiled ends up stretched.
      if (sprite && sprite->border() == Vector4::zero && FillTiled(vh, *sprite)) return;
      [[fallthrough]];
    case Type::Sliced:
      if (sprite && sprite->border() != Vector4::zero) {
        FillSliced(vh, *sprite);
        return;
      }
      FillSimple(vh, sprite.get());
      return;
    case Type::Filled:
      FillFilled(vh, sprite.get());
      return;
    case Type::Simple:
      FillSimple(vh, sprite.get());
      return;
  }
}

void Image::FillSimple(VertexHelper& vh, const Sprite* sprite) {
  Rect r = DrawingRect(sprite);
  Rect uv = sprite ? sprite->textureRectUV() : Rect{0, 0, 1, 1};
  vh.AddRect(r.xMin(), r.yMin(), r.xMax(), r.yMax(), uv.min(), uv.max());
}

void Image::FillSliced(VertexHelper& vh, const Sprite& sprite) {
  Rect r = pixelAdjustedRect();
  Canvas* c = canvas();
  float reference = c ? c->referencePixelsPerUnit : 100;
  float scale = sprite.pixelsPerUnit() > 0 ? reference / sprite.pixelsPerUnit() : 1;
  Vector4 b = sprite.border();  // left, bottom, right, top in texels
  float left = b.x * scale, bottom = b.y * scale, right = b.z * scale, top = b.w * scale;
  // Borders wider than the rectangle shrink in proportion so the corners still meet.
  if (left + right > r.width && left + right > 0) {
    // Borders of 30 and 90 in a width of 60 are scaled by 0.5 to 15 and 45, which leaves the
    // middle column empty.
    float k = r.width / (left + right);
    left *= k, right *= k;
  }
  if (bottom + top > r.height && bottom + top > 0) {
    float k = r.height / (bottom + top);
    bottom *= k, top *= k;
  }
  const Texture2D& texture = *sprite.texture();
  float tw = static_cast<float>(texture.width()), th = static_cast<float>(texture.height());
  Rect sr = sprite.rect();
  // Four cut lines on each axis bound a 3 by 3 grid. Positions use the scaled borders but texture
  // coordinates use the original texels, so shrunken corners still show their whole artwork.
  float xs[4] = {r.xMin(), r.xMin() + left, r.xMax() - right, r.xMax()};
  float ys[4] = {r.yMin(), r.yMin() + bottom, r.yMax() - top, r.yMax()};
  float us[4] = {sr.xMin() / tw, (sr.xMin() + b.x) / tw, (sr.xMax() - b.z) / tw, sr.xMax() / tw};
  float vs[4] = {sr.yMin() / th, (sr.yMin() + b.y) / th, (sr.yMax() - b.w) / th, sr.yMax() / th};
  for (int x = 0; x < 3; ++x)
    for (int y = 0; y < 3; ++y) {
      if (!fillCenter_ && x == 1 && y == 1) continue;
      // Columns or rows squeezed to nothing add no quads.
      if (xs[x + 1] - xs[x] <= 0 || ys[y + 1] - ys[y] <= 0) continue;
      vh.AddRect(xs[x], ys[y], xs[x + 1], ys[y + 1], {us[x], vs[y]}, {us[x + 1], vs[y + 1]});
    }
}

bool Image::FillTiled(VertexHelper& vh, const Sprite& sprite) {
  Rect r = pixelAdjustedRect();
  Vector2 tile = preferredSize();
  if (tile.x <= 0 || tile.y <= 0 || r.width <= 0 || r.height <= 0) return false;
  // Partial tiles count as whole ones: 250 over a tile of 100 gives 3. The count stays in floats,
  // so a huge value cannot overflow before the limit is tested.
  float across = std::ceil(r.width / tile.x), up = std::ceil(r.height / tile.y);
  // Past this many tiles the picture is noise; a stretched sprite costs less.
  if (!(across * up <= kMaxTiles)) return false;
  Rect uv = sprite.textureRectUV();
  // The small slack stops rounding at the far edge from starting one more sliver of a tile.
  for (float y = r.yMin(); y < r.yMax() - 1e-4f; y += tile.y) {
    float y1 = std::min(y + tile.y, r.yMax());
    // A tile cut off at the edge has its texture range cut alike: 50 left of a tile 100 tall shows
    // half of the sprite's height.
    float v1 = uv.y + uv.height * (y1 - y) / tile.y;
    for (float x = r.xMin(); x < r.xMax() - 1e-4f; x += tile.x) {
      float x1 = std::min(x + tile.x, r.xMax());
      float u1 = uv.x + uv.width * (x1 - x) / tile.x;
      vh.AddRect(x, y, x1, y1, uv.min(), {u1, v1});
    }
  }
  return true;
}

void Image::FillFilled(VertexHelper& vh, const Sprite* sprite) {
  if (fillAmount_ < kMinFill) return;
  Rect r = DrawingRect(sprite);
  Rect uv = sprite ? sprite->textureRectUV() : Rect{0, 0, 1, 1};
  float f = fillAmount_;
  switch (fillMethod_) {
    case FillMethod::Horizontal: {
      // UvAt measures against the full rectangle, so the fill uncovers the picture instead of
      // squeezing it: 0.25 from the left shows the sprite's left quarter.
      float x0 = r.xMin(), x1 = r.xMax();
      if (fillOrigin_ == 1)
        x0 = x1 - r.width * f;
      else
        x1 = x0 + r.width * f;
      vh.AddRect(x0, r.yMin(), x1, r.yMax(), UvAt(r, uv, x0, r.yMin()), UvAt(r, uv, x1, r.yMax()));
      return;
    }
    case FillMethod::Vertical: {
      float y0 = r.yMin(), y1 = r.yMax();
      if (fillOrigin_ == 1)
        y0 = y1 - r.height * f;
      else
        y1 = y0 + r.height * f;
      vh.AddRect(r.xMin(), y0, r.xMax(), y1, UvAt(r, uv, r.xMin(), y0), UvAt(r, uv, r.xMax(), y1));
      return;
    }
    default:
      FillRadial(vh, r, uv);
      return;
  }
}

// The rectangle cut to a sector swept from the fill origin: a fan around the sector's centre
// through the rectangle's corners that the sweep passes.
void Image::FillRadial(VertexHelper& vh, const Rect& r, const Rect& uv) {
  Vector2 c;
  float from = 0, span = 0;  // the range the sweep may cover, counter-clockwise from `from`
  // The origin indexes arrays of four, and setFillOrigin stores whatever it is given.
  int origin = std::clamp(fillOrigin_, 0, 3);
  if (fillMethod_ == FillMethod::Radial90) {
    const Vector2 corners[4] = {
        {r.xMin(), r.yMin()}, {r.xMin(), r.yMax()}, {r.xMax(), r.yMax()}, {r.xMax(), r.yMin()}};
    // Angles are in degrees, counter-clockwise from the right. The bottom left corner looks into
    // the rectangle from 0 to 90, the top left from 270 to 360.
    const float starts[4] = {0, 270, 180, 90};
    c = corners[origin];
    from = starts[origin];
    span = 90;
  } else if (fillMethod_ == FillMethod::Radial180) {
    const Vector2 edges[4] = {{r.center().x, r.yMin()},
                              {r.xMin(), r.center().y},
                              {r.center().x, r.yMax()},
                              {r.xMax(), r.center().y}};
    const float starts[4] = {0, 270, 180, 90};
    c = edges[origin];
    from = starts[origin];
    span = 180;
  } else {
    // With a span of 360 both ends of the range point the same way, so the origin is the same for
    // either direction.
    const float starts[4] = {270, 0, 90, 180};
    c = r.center();
    from = starts[origin];
    span = 360;
  }
  float sweep = span * fillAmount_;
  // Clockwise sweeps start at the counter-clockwise end of the range.
  float start = fillClockwise_ ? from + span : from;
  float direction = fillClockwise_ ? -1.0f : 1.0f;

  std::vector<std::pair<float, Vector2>> rim;  // (progress along the sweep, point)
  // The rim begins and ends where the two bounding rays leave the rectangle, with the passed
  // corners between them. A Radial360 on a square, half filled clockwise from the bottom, passes
  // the bottom left at 45 and the top left at 135, which gives 4 points and 3 triangles.
  rim.push_back({0, Exit(r, c, start)});
  const Vector2 corners[4] = {
      {r.xMin(), r.yMin()}, {r.xMin(), r.yMax()}, {r.xMax(), r.yMax()}, {r.xMax(), r.yMin()}};
  for (const Vector2& k : corners) {
    Vector2 d{k.x - c.x, k.y - c.y};
    // For Radial90 the centre is itself a corner and has no direction from itself.
    if (d.sqrMagnitude() < 1e-8f) continue;
    float angle = std::atan2(d.y, d.x) * kRad2Deg;
    float progress = Wrap360((angle - start) * direction);
    // Corners right at either end are left out because the exit points already stand there, and a
    // repeat would add a triangle of no area.
    if (progress > 1e-4f && progress < sweep - 1e-4f) rim.push_back({progress, k});
  }
  rim.push_back({sweep, Exit(r, c, start + direction * sweep)});
  // Corners were added in array order; the fan needs them in sweep order so that neighbours form a
  // triangle.
  std::sort(rim.begin(), rim.end(), [](auto& a, auto& b) { return a.first < b.first; });
  for (std::size_t i = 0; i + 1 < rim.size(); ++i) {
    Vector2 a = rim[i].second, b = rim[i + 1].second;
    int first = vh.currentVertCount();
    vh.AddVert({c.x, c.y, 0}, Color::white, UvAt(r, uv, c.x, c.y));
    vh.AddVert({a.x, a.y, 0}, Color::white, UvAt(r, uv, a.x, a.y));
    vh.AddVert({b.x, b.y, 0}, Color::white, UvAt(r, uv, b.x, b.y));
    // Points follow the sweep, so swapping the last two for counter-clockwise sweeps gives the
    // triangles the same winding either way.
    if (fillClockwise_)
      vh.AddTriangle(first, first + 1, first + 2);
    else
      vh.AddTriangle(first, first + 2, first + 1);
  }
}

}  // namespace engine
