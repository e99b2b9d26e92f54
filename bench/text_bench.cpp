// Text cost against a hand-written loop over the same glyph cache, in the same run (software
// rasteriser: only the ratio means anything):
//   a 720x1280 overlay canvas with one Text of about 2,000 glyphs whose text changes every frame
//     (the words move on and the numbers in it count up): shaping lookups, line breaking,
//     alignment, the mesh from the font's atlas, the canvas's rebuild and the draw
//   vs  a loop that looks each character up in a table built from the same atlas, breaks lines
//     at spaces, writes the same quads into one vertex array and draws it through
//     GraphicsDevice::DrawDynamic with the same material and texture
// Building the frame's string and GPU completion are excluded from both.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "RenderBenchSupport.h"
#include "app/Registration.h"
#include "engine/Engine.h"
#include "engine/render/GlApi.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasUpdateRegistry.h"
#include "engine/render/GlyphAtlas.h"
#include "engine/ui/Text.h"

namespace {

using namespace engine;

constexpr int kWidth = 720;
constexpr int kHeight = 1280;
constexpr int kFontSize = 20;
constexpr float kLineWidth = 700;
constexpr int kWords = 475;  // about 2,000 glyphs besides the spaces
constexpr const char* kFontPath = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

const char* const kVocabulary[] = {"garden", "flower", "water", "seed", "sun",  "leaf", "pot", "grow",
                                   "bloom",  "rain",   "root",  "bud",  "soil", "stem", "bee", "spring"};

// The frame's text: the words shifted by the frame, every tenth word a number that counts up.
void FrameText(int frame, std::string& out) {
  out.clear();
  for (int i = 0; i < kWords; ++i) {
    if (i > 0) out += ' ';
    if (i % 10 == 9)
      out += std::to_string(frame * 7 + i);
    else
      out += kVocabulary[static_cast<std::size_t>(i + frame) % std::size(kVocabulary)];
  }
}

void BM_Text2000_LayoutAndDraw(benchmark::State& state) {
  auto device = bench_support::HeadlessDevice(kWidth, kHeight);
  if (!device) return state.SkipWithError("no headless graphics device");
  auto font = Font::LoadFile(kFontPath);
  if (!font) return state.SkipWithError("no font");
  app::RegisterAllTypes();
  Engine engine(std::make_unique<ManualClock>());
  auto* canvasObject = SceneObject::Create("Canvas", TransformKind::Rect);
  auto* canvas = canvasObject->AddComponent<Canvas>();
  auto* object = SceneObject::Create("Text", TransformKind::Rect);
  object->transform()->SetParent(canvasObject->transform(), false);
  object->transform()->asRect()->sizeDelta = {kLineWidth, kHeight - 20};
  auto* text = object->AddComponent<Text>();
  text->setFont(font);
  text->setFontSize(kFontSize);
  std::string s;
  FrameText(0, s);
  text->setText(s);
  CanvasUpdateRegistry::PerformUpdate();
  int frame = 0;
  for (auto _ : state) {
    state.PauseTiming();
    FrameText(++frame, s);
    state.ResumeTiming();
    text->setText(s);
    CanvasUpdateRegistry::PerformUpdate();
    CanvasUpdateRegistry::DrawOverlays();
    state.PauseTiming();
    glFinish();
    state.ResumeTiming();
  }
  state.counters["quads"] = static_cast<double>(canvas->quadCount());
  state.counters["lines"] = text->lineCount();
  state.counters["atlasGlyphs"] = static_cast<double>(font->atlas().glyphCount());
  state.counters["atlasGeneration"] = font->atlas().generation();
}

struct CachedGlyph {
  float advance = 0;
  AtlasGlyph atlas;
};

void BM_Text2000_HandWritten(benchmark::State& state) {
  auto device = bench_support::HeadlessDevice(kWidth, kHeight);
  if (!device) return state.SkipWithError("no headless graphics device");
  auto font = Font::LoadFile(kFontPath);
  if (!font) return state.SkipWithError("no font");
  // The same cache: every character's glyph and advance, rendered into the font's atlas.
  std::unordered_map<char, CachedGlyph> table;
  for (char c = ' '; c <= '~'; ++c) {
    const ShapedGlyph& g = font->Shape(std::string(1, c)).front();
    table[c] = {g.advance * kFontSize, font->atlas().Get(g.glyph, kFontSize)};
  }
  auto material = Graphic::DefaultMaterial();
  MaterialPropertyBlock block;
  block.SetTexture(Material::kMainTexture, font->atlas().texture());
  Matrix4x4 projection = Matrix4x4::Ortho(0, kWidth, 0, kHeight, -100000, 100000);
  float tw = static_cast<float>(font->atlas().texture()->width());
  float th = static_cast<float>(font->atlas().texture()->height());
  float left = (kWidth - kLineWidth) / 2, top = kHeight - 10 - font->ascender() * kFontSize;
  float step = font->lineHeight() * kFontSize;
  std::vector<DrawVertex> vertices;
  std::string s;
  int frame = 0;
  for (auto _ : state) {
    state.PauseTiming();
    FrameText(++frame, s);
    state.ResumeTiming();
    vertices.clear();
    float x = left, y = top;
    std::size_t word = 0;
    while (word < s.size()) {
      std::size_t end = s.find(' ', word);
      if (end == std::string::npos) end = s.size();
      float width = 0;
      for (std::size_t i = word; i < end; ++i) width += table[s[i]].advance;
      if (x > left && x + width > left + kLineWidth) {
        x = left;
        y -= step;
      }
      for (std::size_t i = word; i < end; ++i) {
        const CachedGlyph& g = table[s[i]];
        float x0 = std::round(x) + static_cast<float>(g.atlas.left),
              y1 = std::round(y) + static_cast<float>(g.atlas.top);
        float x1 = x0 + static_cast<float>(g.atlas.width), y0 = y1 - static_cast<float>(g.atlas.height);
        float u0 = static_cast<float>(g.atlas.x) / tw, v0 = static_cast<float>(g.atlas.y) / th;
        float u1 = static_cast<float>(g.atlas.x + g.atlas.width) / tw,
              v1 = static_cast<float>(g.atlas.y + g.atlas.height) / th;
        vertices.push_back({{x0, y0, 0}, {u0, v0}});
        vertices.push_back({{x0, y1, 0}, {u0, v1}});
        vertices.push_back({{x1, y1, 0}, {u1, v1}});
        vertices.push_back({{x1, y0, 0}, {u1, v0}});
        x += g.advance;
      }
      x += table[' '].advance;
      word = end + 1;
    }
    device->BindTarget(nullptr);
    material->SetPass(0, &block);
    device->SetMatrices(Matrix4x4::identity, Matrix4x4::identity, projection);
    device->DrawDynamic(PrimitiveMode::Quads, vertices);
    state.PauseTiming();
    glFinish();
    state.ResumeTiming();
  }
  state.counters["quads"] = static_cast<double>(vertices.size() / 4);
}

}  // namespace

BENCHMARK(BM_Text2000_LayoutAndDraw)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Text2000_HandWritten)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
