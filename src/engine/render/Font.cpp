/*
 * Opens a font from memory or from a file, shapes text into runs of glyphs and renders single
 * glyphs to coverage bitmaps. FromBytes and FromFile each open a FreeType face and a HarfBuzz
 * face, then meet in finishFaces, which reads the metrics and makes the shaping font, its buffer
 * and the atlas. Shape works in ems and fills the run cache, while RenderGlyph, which the atlas
 * calls, works in pixels. The two use the same faces but no common size, so rendering at a new
 * pixel size leaves cached runs valid.
 */
#include "engine/render/Font.h"

#include <fmt/format.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb-ft.h>
#include <hb-ot.h>
#include <hb.h>

#include <algorithm>
#include <map>

#include "engine/scene/PackageResources.h"
#include "engine/core/Log.h"
#include "engine/render/GlyphAtlas.h"

namespace engine {
namespace {

constexpr const char* kResourceExtensions[] = {"", ".ttf", ".otf", ".ttc"};
// Past this many cached runs the cache starts over; text that never repeats must not grow it.
constexpr std::size_t kMaxCachedRuns = 16384;
constexpr int kMaxPixelSize = 1024;

}  // namespace

struct Font::Faces {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  hb_blob_t* blob = nullptr;
  hb_face_t* hbFace = nullptr;
  hb_font_t* hbFont = nullptr;
  hb_buffer_t* buffer = nullptr;
  float unitsPerEm = 1000;

  // Runs for half-opened fonts too, so each handle is checked for null. Users go before what they
  // use: the shaping font before its face, the face before the blob, and the FreeType library
  // last, since closing it also ends its faces.
  ~Faces() {
    if (buffer) hb_buffer_destroy(buffer);
    if (hbFont) hb_font_destroy(hbFont);
    if (hbFace) hb_face_destroy(hbFace);
    if (blob) hb_blob_destroy(blob);
    if (face) FT_Done_Face(face);
    if (library) FT_Done_FreeType(library);
  }
};

Font::Font(std::string name) : Asset(std::move(name)), faces_(std::make_unique<Faces>()) {}

Font::~Font() = default;

Result<std::shared_ptr<Font>> Font::FromBytes(std::string name, std::vector<uint8_t> bytes) {
  std::shared_ptr<Font> font(new Font(name));
  // FreeType and the read-only HarfBuzz blob both read these bytes in place, so they must stay
  // unchanged for the font's whole life. Being declared before faces_, bytes_ is destroyed after
  // it.
  font->bytes_ = std::move(bytes);
  Faces& f = *font->faces_;
  if (FT_Init_FreeType(&f.library) != 0) return Fail(fmt::format("Font '{}': FreeType did not start", name));
  if (font->bytes_.empty()) return Fail(fmt::format("Font '{}': the font file is empty", name));
  FT_Error error = FT_New_Memory_Face(f.library, font->bytes_.data(),
                                      static_cast<FT_Long>(font->bytes_.size()), 0, &f.face);
  if (error != 0)
    return Fail(fmt::format("Font '{}': not a font file FreeType can read (FreeType error {})", name, error));
  f.blob =
      hb_blob_create(reinterpret_cast<const char*>(font->bytes_.data()),
                     static_cast<unsigned>(font->bytes_.size()), HB_MEMORY_MODE_READONLY, nullptr, nullptr);
  f.hbFace = hb_face_create(f.blob, 0);
  if (Status ready = font->finishFaces(); !ready) return Fail(ready.error());
  return font;
}

Result<std::shared_ptr<Font>> Font::FromFile(const std::filesystem::path& path) {
  std::string name = path.stem().string();
  std::shared_ptr<Font> font(new Font(name));
  Faces& f = *font->faces_;
  if (FT_Init_FreeType(&f.library) != 0) return Fail(fmt::format("Font '{}': FreeType did not start", name));
  std::error_code ec;
  // On an error file_size gives the largest value, not 0, so a missing file passes this test and
  // is reported by FT_New_Face below.
  if (std::filesystem::file_size(path, ec) == 0 && !ec)
    return Fail(fmt::format("Font '{}': the font file is empty", name));
  // FreeType reads the glyphs it is asked for from the file, and HarfBuzz its tables through
  // FreeType: a large font (a CJK one is megabytes) is not held in memory whole.
  FT_Error error = FT_New_Face(f.library, path.c_str(), 0, &f.face);
  if (error == FT_Err_Cannot_Open_Resource)
    return Fail(fmt::format("Font: cannot read {}", path.string()));
  if (error != 0)
    return Fail(fmt::format("Font '{}': not a font file FreeType can read (FreeType error {})", name, error));
  // Takes its own reference on the FreeType face, so FT_Done_Face alone does not free the face
  // while HarfBuzz still holds it.
  f.hbFace = hb_ft_face_create_referenced(f.face);
  if (Status ready = font->finishFaces(); !ready) return Fail(ready.error());
  return font;
}

Status Font::finishFaces() {
  Faces& f = *faces_;
  // Shape divides by the em size, so a face without one is turned away here, along with
  // bitmap-only fonts.
  if (!FT_IS_SCALABLE(f.face) || f.face->units_per_EM == 0)
    return Fail(fmt::format("Font '{}': not a scalable outline font", name()));
  if (hb_face_get_glyph_count(f.hbFace) == 0)
    return Fail(fmt::format("Font '{}': HarfBuzz finds no glyphs in it", name()));
  f.unitsPerEm = static_cast<float>(f.face->units_per_EM);
  f.hbFont = hb_font_create(f.hbFace);
  // With the scale equal to the em size, HarfBuzz gives positions in font units, and Shape divides
  // them by the em. At 1000 units an advance of 500 becomes 0.5.
  hb_font_set_scale(f.hbFont, f.face->units_per_EM, f.face->units_per_EM);
  // Advances come from the font's own tables, not from FreeType's face, whose pixel size changes
  // with RenderGlyph.
  hb_ot_font_set_funcs(f.hbFont);
  f.buffer = hb_buffer_create();
  float em = f.unitsPerEm;
  ascender_ = static_cast<float>(f.face->ascender) / em;
  descender_ = static_cast<float>(f.face->descender) / em;
  float height = static_cast<float>(f.face->height) / em;
  // Some fonts give no line distance. An ascender of 0.8 and a descender of -0.2 then make it 0.8
  // - (-0.2) = 1.0.
  lineHeight_ = height > 0 ? height : ascender_ - descender_;
  atlas_ = std::make_unique<GlyphAtlas>(*this);
  return Ok();
}

std::shared_ptr<Font> Font::Load(std::string name, std::vector<uint8_t> bytes) {
  auto font = FromBytes(std::move(name), std::move(bytes));
  if (!font) {
    Log::Error(font.error());
    return nullptr;
  }
  return std::move(*font);
}

std::shared_ptr<Font> Font::LoadFile(const std::filesystem::path& path) {
  auto font = FromFile(path);
  if (!font) {
    Log::Error(font.error());
    return nullptr;
  }
  return std::move(*font);
}

std::shared_ptr<Font> Font::LoadResource(const std::string& name) {
  bool found = false;
  auto font = LoadPackageResource<Font>(
      name, kResourceExtensions, [](const std::filesystem::path& path) { return LoadFile(path); }, &found);
  // Tells a name that matched no file from a file that would not open, which LoadFile has already
  // logged.
  if (!found) Log::Warning(fmt::format("Font: no font named '{}' in {}", name, PackageResourcesFolder().string()));
  return font;
}

int Font::glyphCount() const { return static_cast<int>(faces_->face->num_glyphs); }

const std::vector<ShapedGlyph>& Font::Shape(std::string_view run) {
  // The map's hash and comparison take a string_view, so a cached run is found without building a
  // string.
  if (auto it = runs_.find(run); it != runs_.end()) return it->second;
  Faces& f = *faces_;
  hb_buffer_clear_contents(f.buffer);
  hb_buffer_add_utf8(f.buffer, run.data(), static_cast<int>(run.size()), 0, static_cast<int>(run.size()));
  hb_buffer_guess_segment_properties(f.buffer);
  // Lines run left to right; a right-to-left run keeps its shaping but is laid out in visual order.
  hb_shape(f.hbFont, f.buffer, nullptr, 0);
  unsigned count = 0;
  const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(f.buffer, &count);
  const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(f.buffer, &count);
  std::vector<ShapedGlyph> glyphs(count);
  float em = f.unitsPerEm;
  // After shaping, codepoint holds a glyph index of this font and no longer a character.
  for (unsigned i = 0; i < count; ++i)
    glyphs[i] = {info[i].codepoint, static_cast<float>(pos[i].x_advance) / em,
                 static_cast<float>(pos[i].x_offset) / em, static_cast<float>(pos[i].y_offset) / em,
                 info[i].cluster};
  // Emptied before the new run goes in, so the run returned is in the cache. This is where
  // references from earlier calls end; a plain insertion leaves them valid.
  if (runs_.size() >= kMaxCachedRuns) runs_.clear();
  return runs_.emplace(std::string(run), std::move(glyphs)).first->second;
}

bool Font::RenderGlyph(uint32_t glyph, int pixelSize, GlyphBitmap& out) {
  out = GlyphBitmap{};
  Faces& f = *faces_;
  // A request for 2000 pixels is rendered at 1024. The lower bound of 1 also means the initial
  // renderedSize_ of 0 matches no request, so the first call sets the size.
  pixelSize = std::clamp(pixelSize, 1, kMaxPixelSize);
  if (renderedSize_ != pixelSize) {
    if (FT_Set_Pixel_Sizes(f.face, 0, static_cast<FT_UInt>(pixelSize)) != 0) return false;
    renderedSize_ = pixelSize;
  }
  if (FT_Load_Glyph(f.face, glyph, FT_LOAD_TARGET_LIGHT | FT_LOAD_NO_BITMAP) != 0) return false;
  if (FT_Render_Glyph(f.face->glyph, FT_RENDER_MODE_NORMAL) != 0) return false;
  const FT_Bitmap& bitmap = f.face->glyph->bitmap;
  if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY) return false;
  out.width = static_cast<int>(bitmap.width);
  out.height = static_cast<int>(bitmap.rows);
  out.left = f.face->glyph->bitmap_left;
  out.top = f.face->glyph->bitmap_top;
  // A glyph without ink, such as a space, has no pixels: the coverage stays empty and the call
  // still succeeds.
  out.coverage.resize(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height));
  for (int y = 0; y < out.height; ++y) {
    // FreeType's rows may be padded, with a pitch other than the width, so they are copied one by
    // one into a tightly packed block.
    const uint8_t* row = bitmap.buffer + static_cast<std::ptrdiff_t>(y) * bitmap.pitch;
    std::copy(row, row + out.width, out.coverage.begin() + static_cast<std::ptrdiff_t>(y) * out.width);
  }
  return true;
}

}  // namespace engine
