// Sprite masks and atlas frames: PimoSprite.SpriteMask(2), PimoBones2D.*.
#include "play/PlayTypes.h"

#include "engine/assets/AssetBundle.h"
#include "engine/reflect/Registry.h"
#include "play/SpriteFrame.h"
#include "play/SpriteMask.h"
#include "play/SpriteMask2.h"
#include "play/TextureFrames.h"

namespace sprout {
namespace {

// Publishes the two mask components to scripts. In these chains a doc call follows the entry it
// describes, so a new field goes in after the previous entry's doc, not between an entry and its
// text.
void registerMasks(engine::Registry& r) {
  // The script names are paired with numbers by hand rather than read from MaskType, so a
  // renumbered enumerator has to be changed here as well.
  r.enumeration<MaskType>("PimoSprite.SpriteMask.MaskType",
                          {{"None", 0}, {"MaskCanRotate", 1}, {"MaskedCanRotate", 2}});
  r.cls<SpriteMask>("PimoSprite.SpriteMask")
      .doc("Writes its rectangle in world coordinates into the masked sprites' shared materials.")
      .base<engine::Component>()
      .field("maskType", &SpriteMask::maskType)
      .doc("Handed to the shaders as _MaskType.")
      .field("maskSize", &SpriteMask::maskSize)
      .doc("The rectangle in the mask object's local units; sides of at least 0.0001.")
      .field("maskMaterials", &SpriteMask::maskMaterials)
      .doc("The masked sprites' materials; each gets _MaskType and _MaskClip.")
      .field("updateAlways", &SpriteMask::updateAlways)
      .doc("Recompute every frame before the cameras draw; otherwise only at start.")
      .field("m_ClipRect", &SpriteMask::m_ClipRect)
      .doc("The last rectangle written: x min, y min, x max, y max.")
      .method("UpdateMask", &SpriteMask::UpdateMask)
      .doc("Recomputes the rectangle and writes it now.");
  // Unlike SpriteMask, this one targets renderers instead of materials: the values go into each
  // renderer's overrides, so two renderers that share a material can still hold different
  // rectangles. There is no maskType field. With three renderers, m_ClipRect ends up holding the
  // third one's rectangle.
  r.cls<SpriteMask2>("PimoSprite.SpriteMask2")
      .doc("Writes its rectangle in each masked renderer's local space, and the turn between them, "
           "into that renderer's overrides.")
      .base<engine::Component>()
      .field("maskSize", &SpriteMask2::maskSize)
      .doc("The rectangle in the mask object's local units; sides of at least 0.0001.")
      .field("maskRenderer", &SpriteMask2::maskRenderer)
      .doc("The masked renderers; each gets _MaskClip and _Rotation (degrees).")
      .field("updateAlways", &SpriteMask2::updateAlways)
      .doc("Recompute every frame before the cameras draw; otherwise only at start.")
      .field("m_ClipRect", &SpriteMask2::m_ClipRect)
      .doc("The last rectangle written (for the last renderer): x min, y min, x max, y max.")
      .method("UpdateMask", &SpriteMask2::UpdateMask)
      .doc("Recomputes the rectangles and writes them now.");
}

// A free function that takes the atlas as its first parameter, which lets it be registered below
// with method() and called on an atlas object. The result is a shared pointer, null when no frame
// has the name.
std::shared_ptr<TextureFrame> getTextureFrame(TextureFrames& atlas, const std::string& name) {
  return atlas.GetTextureFrame(name);
}

// Takes the bundle as a shared pointer, so a script's nil can arrive here and be answered with an
// error; Load itself wants a reference. The by-value pointer also keeps the bundle alive until the
// load returns.
std::shared_ptr<TextureFrames> loadFrames(std::shared_ptr<engine::AssetBundle> bundle, std::string name) {
  // Has to run before the dereference below. A nil bundle is thrown as an argument error, whereas
  // a load that fails for other reasons comes back as nil.
  if (!bundle) throw engine::ArgumentError("expected an AssetBundle, got nil");
  return TextureFrames::Load(*bundle, name);
}

// Publishes the frame record, the atlas that holds the records, and the component that shows one
// of them. Only SpriteFrame has the component base; the other two are plain data with directly
// bound fields.
void registerFrames(engine::Registry& r) {
  r.cls<TextureFrame>("PimoBones2D.TextureFrame")
      .doc("One frame of a packed atlas.")
      .field("name", &TextureFrame::name)
      .field("rect", &TextureFrame::rect)
      .doc("The frame's texels in the atlas: x from the left, y from the top, width, height as stored.")
      .field("frameSize", &TextureFrame::frameSize)
      .doc("The untrimmed frame: where the trimmed texels sit inside it, its width and height.")
      .field("material", &TextureFrame::material)
      .field("atlasTextureSize", &TextureFrame::atlasTextureSize)
      .field("isRotated", &TextureFrame::isRotated)
      .doc("Stored a quarter turn round in the atlas.");
  // GetTextureFrame and Load go through the wrappers above instead of binding the class's own
  // functions. Load is static because it produces the atlas and so has no object to be called on.
  r.cls<TextureFrames>("PimoBones2D.TextureFrames")
      .doc("The frames of packed atlases and their materials (a bundle data asset).")
      .field("frames", &TextureFrames::frames)
      .field("materials", &TextureFrames::materials)
      .method("GetTextureFrame", &getTextureFrame)
      .doc("The first frame of that exact name, or nil.")
      .staticMethod("Load", &loadFrames)
      .doc("The frame atlas data asset of a bundle, its materials from the same bundle; nil (logged) on errors.");
  // Most members are properties, so assigning one from a script runs its setter;
  // m_PreMultiplyAlpha is a bare field, and assigning it runs no SpriteFrame code. meshFilter,
  // meshRenderer and isCreatedMesh are given a getter only, which makes them read-only. By the
  // units documented here, a uvOffset of 25 shifts by a quarter of the texture, and a brightness
  // of 0.5 doubles the colour: 1 + 2 x 0.5 = 2.
  r.cls<SpriteFrame>("PimoBones2D.SpriteFrame")
      .doc("One atlas frame as a quad mesh; a change rewrites only the part of the mesh it touches.")
      .base<engine::Component>()
      .property("textureFrames", &SpriteFrame::textureFramesValue, &SpriteFrame::setTextureFramesValue)
      .doc("The atlas.")
      .property("frameName", &SpriteFrame::frameName, &SpriteFrame::setFrameName)
      .doc("The shown frame's name; setting it looks the frame up (an unknown name keeps the picture).")
      .property("frame", &SpriteFrame::frame, &SpriteFrame::setFrame)
      .doc("The shown frame.")
      .property("uvOffset", &SpriteFrame::uvOffset, &SpriteFrame::setUvOffset)
      .doc("Texture offset in hundredths of the texture.")
      .property("pivot", &SpriteFrame::pivot, &SpriteFrame::setPivot)
      .doc("Pivot as a fraction of the frame (0, 0 the bottom left).")
      .property("color", &SpriteFrame::color, &SpriteFrame::setColor)
      .doc("Tint; written by the next UpdateFrame.")
      .property("brightness", &SpriteFrame::brightness, &SpriteFrame::setBrightness)
      .doc("Brightness boost 0..1: the colour times 1 + 2 x brightness, written at once.")
      .property("sortingLayerName", &SpriteFrame::sortingLayerName, &SpriteFrame::setSortingLayerName)
      .property("sortingOrder", &SpriteFrame::sortingOrder, &SpriteFrame::setSortingOrder)
      .property("material", &SpriteFrame::material, &SpriteFrame::setMaterial)
      .doc("The renderer's shared material.")
      .property("meshFilter", &SpriteFrame::meshFilter)
      .property("meshRenderer", &SpriteFrame::meshRenderer)
      .property("isCreatedMesh", &SpriteFrame::isCreatedMesh)
      .field("m_PreMultiplyAlpha", &SpriteFrame::m_PreMultiplyAlpha)
      .doc("Write colours with red, green and blue times alpha.")
      .method("CreateQuad", &SpriteFrame::CreateQuad)
      .method("UpdateFrame", &SpriteFrame::UpdateFrame)
      .doc("Writes a changed colour.")
      .method("UpdateSorting", &SpriteFrame::UpdateSorting)
      .method("UpdateUV", &SpriteFrame::UpdateUV)
      .method("UpdateVertex", &SpriteFrame::UpdateVertex)
      .method("UpdateVertexColor", &SpriteFrame::UpdateVertexColor);
}

}  // namespace

// The one function here visible to other files, as the helpers sit in an unnamed namespace.
// RegisterPlayTypes calls it after the paint and check groups. A new sprite type has to be reached
// from one of these two helpers to appear in scripts.
void RegisterPlaySpriteTypes(engine::Registry& r) {
  registerMasks(r);
  registerFrames(r);
}

}  // namespace sprout
