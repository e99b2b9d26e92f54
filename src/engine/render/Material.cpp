/*
 * Holds shader property values by name and turns them, together with a shader, into the GL state
 * of one draw pass. Values come from code or from a JSON description and sit in a map of typed
 * slots; a property block is a second such map that overrides the material's for a pass. SetPass
 * picks the program, sets blending, depth and culling, then walks the shader's uniform bindings
 * and sends each value that changed. The render target has to be bound before SetPass, because one
 * uniform reads its size, and drawing comes after it, because draws use the program of the last
 * pass.
 */
#include "engine/render/Material.h"

#include <fmt/format.h>

#include <array>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <span>

#include "engine/core/IntegerFrom.h"
#include "engine/core/Log.h"
#include "engine/render/GlApi.h"
#include "engine/render/RenderTexture.h"
#include "engine/scene/Runtime.h"

namespace engine {

namespace {

// Numbers outside the enum fall out of the switch and give GL_ONE. SetPass checks the range before
// it calls this, so there the last line is only a backstop.
GLenum GlBlend(int factor) {
  switch (static_cast<BlendFactor>(factor)) {
    case BlendFactor::Zero:
      return GL_ZERO;
    case BlendFactor::One:
      return GL_ONE;
    case BlendFactor::DstColor:
      return GL_DST_COLOR;
    case BlendFactor::SrcColor:
      return GL_SRC_COLOR;
    case BlendFactor::OneMinusDstColor:
      return GL_ONE_MINUS_DST_COLOR;
    case BlendFactor::SrcAlpha:
      return GL_SRC_ALPHA;
    case BlendFactor::OneMinusSrcColor:
      return GL_ONE_MINUS_SRC_COLOR;
    case BlendFactor::DstAlpha:
      return GL_DST_ALPHA;
    case BlendFactor::OneMinusDstAlpha:
      return GL_ONE_MINUS_DST_ALPHA;
    case BlendFactor::SrcAlphaSaturate:
      return GL_SRC_ALPHA_SATURATE;
    case BlendFactor::OneMinusSrcAlpha:
      return GL_ONE_MINUS_SRC_ALPHA;
  }
  return GL_ONE;
}

// Disabled shares GL_ALWAYS with Always here; what tells them apart is the depthTest flag, which
// SetPass sets separately.
GLenum GlCompare(CompareFunction f) {
  switch (f) {
    case CompareFunction::Never:
      return GL_NEVER;
    case CompareFunction::Less:
      return GL_LESS;
    case CompareFunction::Equal:
      return GL_EQUAL;
    case CompareFunction::LessEqual:
      return GL_LEQUAL;
    case CompareFunction::Greater:
      return GL_GREATER;
    case CompareFunction::NotEqual:
      return GL_NOTEQUAL;
    case CompareFunction::GreaterEqual:
      return GL_GEQUAL;
    case CompareFunction::Always:
    case CompareFunction::Disabled:
      break;
  }
  return GL_ALWAYS;
}

// The pointer refers to the map's own node, so it stays valid while other names are added and sees
// later changes to the same entry. Material::Resolve relies on both.
const MaterialValue* FindIn(const std::map<std::string, MaterialValue>& values, const std::string& name) {
  auto it = values.find(name);
  return it == values.end() ? nullptr : &it->second;
}

}  // namespace

// Property blocks ------------------------------------------------------------------------------

void MaterialPropertyBlock::SetFloat(const std::string& name, float value) {
  // Creates the slot or reuses the one under this name. The setters of the block replace the type
  // and the one field that goes with it; what another setter stored in the slot's other fields
  // remains.
  auto& v = values_[name];
  v.type = ShaderPropertyType::Float;
  v.vector = {value, 0, 0, 0};
}
void MaterialPropertyBlock::SetColor(const std::string& name, Color value) {
  auto& v = values_[name];
  v.type = ShaderPropertyType::Color;
  v.vector = {value.r, value.g, value.b, value.a};
}
void MaterialPropertyBlock::SetVector(const std::string& name, Vector4 value) {
  auto& v = values_[name];
  v.type = ShaderPropertyType::Vector;
  v.vector = value;
}
void MaterialPropertyBlock::SetMatrix(const std::string& name, const Matrix4x4& value) {
  auto& v = values_[name];
  v.type = ShaderPropertyType::Matrix;
  v.matrix = value;
}
void MaterialPropertyBlock::SetTexture(const std::string& name, std::shared_ptr<Texture> texture) {
  auto& v = values_[name];
  v.type = ShaderPropertyType::Texture;
  v.texture = std::move(texture);
}
// A block has no shader to ask for defaults, so a name that was not set reads as 0 here, and as
// clear, a zero vector or null in the getters below.
float MaterialPropertyBlock::GetFloat(const std::string& name) const {
  const MaterialValue* v = FindIn(values_, name);
  return v ? v->vector.x : 0.0f;
}
Color MaterialPropertyBlock::GetColor(const std::string& name) const {
  const MaterialValue* v = FindIn(values_, name);
  return v ? Color::FromVector4(v->vector) : Color::clear;
}
Vector4 MaterialPropertyBlock::GetVector(const std::string& name) const {
  const MaterialValue* v = FindIn(values_, name);
  return v ? v->vector : Vector4{};
}
std::shared_ptr<Texture> MaterialPropertyBlock::GetTexture(const std::string& name) const {
  const MaterialValue* v = FindIn(values_, name);
  return v ? v->texture : nullptr;
}

// Maps iterate in key order, so two blocks of equal size can be walked in step and differ as soon
// as a key does. Textures compare by identity, not by content. Offset and scale are left out, as
// the block's setters do not write them.
bool MaterialPropertyBlock::operator==(const MaterialPropertyBlock& other) const {
  if (values_.size() != other.values_.size()) return false;
  for (auto a = values_.begin(), b = other.values_.begin(); a != values_.end(); ++a, ++b) {
    if (a->first != b->first || a->second.type != b->second.type || a->second.texture != b->second.texture)
      return false;
    if (!(a->second.vector == b->second.vector) || !(a->second.matrix == b->second.matrix)) return false;
  }
  return true;
}

// Materials ------------------------------------------------------------------------------------

Material::Material(std::shared_ptr<Shader> shader, std::string name) : shader_(std::move(shader)) {
  setName(std::move(name));
}

// A null shader is accepted: the material keeps its values and SetPass draws it with the error
// shader.
std::shared_ptr<Material> Material::Create(std::shared_ptr<Shader> shader, std::string name) {
  return std::make_shared<Material>(std::move(shader), std::move(name));
}

// Problems fall into two groups. A missing shader or texture is logged and the material is still
// returned, so it shows up visibly wrong. A malformed document or property value fails the whole
// load, and the partly filled material is dropped.
Result<std::shared_ptr<Material>> Material::FromJson(const std::string& name, const nlohmann::json& json,
                                                     const TextureResolver& textures) {
  if (!json.is_object()) return Fail(fmt::format("Material '{}': not a JSON object", name));
  std::string shaderName = json.value("shader", std::string());
  auto material = Create(shaderName.empty() ? nullptr : Shader::Find(shaderName), name);
  if (!material->shader_) {
    // Kept so that SetPass can name the shader that was asked for when it reports the error
    // colour.
    material->missingShader_ = shaderName;
    Log::Error(shaderName.empty()
                   ? fmt::format("Material '{}': names no shader", name)
                   : fmt::format("Material '{}': names a missing shader '{}'", name, shaderName));
  }
  // A value that is not an integer is ignored, which leaves the queue to the shader.
  if (auto q = json.find("renderQueue"); q != json.end() && q->is_number_integer())
    material->renderQueue_ = q->get<int>();
  auto props = json.find("properties");
  if (props == json.end()) return material;
  if (!props->is_object()) return Fail(fmt::format("Material '{}': \"properties\" is not an object", name));
  // A JSON number as a float; none when it is beyond float range (the cast would be undefined).
  auto toFloat = [](const nlohmann::json& number) -> std::optional<float> {
    if (!number.is_number()) return std::nullopt;
    double d = number.get<double>();
    // Written as a negated <= so that NaN is refused as well as a number like 1e39, which is above
    // the float maximum of about 3.4e38.
    if (!(std::fabs(d) <= std::numeric_limits<float>::max())) return std::nullopt;
    return static_cast<float>(d);
  };
  // Wants exactly `count` numbers. It writes as it goes, so after a false result `out` may be half
  // filled and must not be used.
  auto floats = [&](const nlohmann::json& array, size_t count, float* out) {
    if (!array.is_array() || array.size() != count) return false;
    for (size_t i = 0; i < count; ++i) {
      auto f = toFloat(array[i]);
      if (!f) return false;
      out[i] = *f;
    }
    return true;
  };
  for (const auto& item : props->items()) {
    const std::string key = item.key();
    const nlohmann::json& value = item.value();
    auto bad = [&] {
      return Fail(fmt::format("Material '{}': property '{}' has a value of no known kind", name, key));
    };
    // Only a property the shader declares as Int takes this path. The integer 3 for a Float
    // property, or for a material without a shader, goes to the next branch and is stored as 3.0.
    if (value.is_number_integer() && material->shader_ && material->shader_->FindProperty(key) &&
        material->shader_->FindProperty(key)->type == ShaderPropertyType::Int) {
      auto i = IntegerFromJson<int>(value);
      if (!i) return bad();
      material->SetInt(key, *i);
    } else if (value.is_number()) {
      auto f = toFloat(value);
      if (!f) return bad();
      material->SetFloat(key, *f);
    } else if (value.is_array()) {
      float v[4] = {0, 0, 0, 1};
      if (!floats(value, value.size(), v) || value.size() < 3 || value.size() > 4) return bad();
      // The declared type decides what an array means, and anything not declared as Vector becomes
      // a colour. The missing fourth number differs too: [1, 2, 3] gives the vector (1, 2, 3, 0)
      // but the colour (1, 2, 3, 1), which is opaque.
      const ShaderProperty* declared = material->shader_ ? material->shader_->FindProperty(key) : nullptr;
      if (declared && declared->type == ShaderPropertyType::Vector)
        material->SetVector(key, {v[0], v[1], v[2], value.size() == 4 ? v[3] : 0});
      else
        material->SetColor(key, {v[0], v[1], v[2], v[3]});
    } else if (value.is_object() && value.contains("matrix")) {
      // The 16 numbers are taken in the order of Matrix4x4::data. SetPass uploads that array
      // untransposed, so the JSON has to list them column by column, as GL reads them.
      Matrix4x4 m;
      if (!floats(value["matrix"], 16, m.data.data())) return bad();
      material->SetMatrix(key, m);
    } else if (value.is_object() && value.contains("texture")) {
      // An empty or non-string name means "no texture" and is not reported. A name that does not
      // resolve is logged. Either way the slot is stored with a null texture, which draws white.
      std::string textureName = value["texture"].is_string() ? value["texture"].get<std::string>() : "";
      std::shared_ptr<Texture> texture = textures && !textureName.empty() ? textures(textureName) : nullptr;
      if (!texture && !textureName.empty())
        Log::Error(
            fmt::format("Material '{}': property '{}' names a missing texture '{}'", name, key, textureName));
      material->SetTexture(key, texture);
      // Scale and offset are optional, and a pair of the wrong shape is skipped without failing
      // the load.
      float pair[2];
      if (value.contains("scale") && floats(value["scale"], 2, pair))
        material->SetTextureScale(key, {pair[0], pair[1]});
      if (value.contains("offset") && floats(value["offset"], 2, pair))
        material->SetTextureOffset(key, {pair[0], pair[1]});
    } else {
      return bad();
    }
  }
  return material;
}

const MaterialValue* Material::Find(const std::string& name) const { return FindIn(values_, name); }

// Only the type is overwritten, so SetTexture keeps an earlier offset and scale, and setting those
// keeps the texture. A new name makes the map grow, which is what tells Resolve to look its
// pointers up again; writing to an existing slot needs no such signal.
MaterialValue& Material::Slot(const std::string& name, ShaderPropertyType type) {
  auto& v = values_[name];
  v.type = type;
  return v;
}

// True for a value set here and also for one that merely has a declaration in the shader.
bool Material::HasProperty(const std::string& name) const {
  return Find(name) || (shader_ && shader_->FindProperty(name));
}

void Material::SetFloat(const std::string& name, float value) {
  Slot(name, ShaderPropertyType::Float).vector = {value, 0, 0, 0};
}
// Stored as a float, like the other scalars, so integers are exact up to 16777216 in magnitude.
void Material::SetInt(const std::string& name, int value) {
  Slot(name, ShaderPropertyType::Int).vector = {static_cast<float>(value), 0, 0, 0};
}
void Material::SetColor(const std::string& name, Color c) {
  Slot(name, ShaderPropertyType::Color).vector = {c.r, c.g, c.b, c.a};
}
void Material::SetVector(const std::string& name, Vector4 value) {
  Slot(name, ShaderPropertyType::Vector).vector = value;
}
void Material::SetMatrix(const std::string& name, const Matrix4x4& value) {
  Slot(name, ShaderPropertyType::Matrix).matrix = value;
}
// A destroyed texture is logged but still stored. SetPass tests again at draw time, since a
// texture can also be destroyed after it was set.
void Material::SetTexture(const std::string& name, std::shared_ptr<Texture> texture) {
  if (texture && texture->isUnloaded())
    Log::Error(fmt::format("Material '{}': property '{}' set to the destroyed texture '{}'; it draws white",
                           this->name(), name, texture->name()));
  Slot(name, ShaderPropertyType::Texture).texture = std::move(texture);
}
void Material::SetTextureOffset(const std::string& name, Vector2 offset) {
  Slot(name, ShaderPropertyType::Texture).offset = offset;
}
void Material::SetTextureScale(const std::string& name, Vector2 scale) {
  Slot(name, ShaderPropertyType::Texture).scale = scale;
}

// Reads the first component whatever the slot's type, then the shader's default, then 0. GetInt
// and the render state both go through this order.
float Material::GetFloat(const std::string& name) const {
  if (const MaterialValue* v = Find(name)) return v->vector.x;
  const ShaderProperty* p = shader_ ? shader_->FindProperty(name) : nullptr;
  return p ? p->defaultValue.x : 0.0f;
}
// A float that has no int value gives 0.
int Material::GetInt(const std::string& name) const {
  return IntegerFrom<int>(static_cast<double>(GetFloat(name))).value_or(0);
}
Color Material::GetColor(const std::string& name) const { return Color::FromVector4(GetVector(name)); }
Vector4 Material::GetVector(const std::string& name) const {
  if (const MaterialValue* v = Find(name)) return v->vector;
  const ShaderProperty* p = shader_ ? shader_->FindProperty(name) : nullptr;
  return p ? p->defaultValue : Vector4{};
}
// Matrices have no shader default to fall back on, so an unset one is the identity.
Matrix4x4 Material::GetMatrix(const std::string& name) const {
  const MaterialValue* v = Find(name);
  return v ? v->matrix : Matrix4x4::identity;
}
std::shared_ptr<Texture> Material::GetTexture(const std::string& name) const {
  const MaterialValue* v = Find(name);
  return v ? v->texture : nullptr;
}
Vector2 Material::GetTextureOffset(const std::string& name) const {
  const MaterialValue* v = Find(name);
  return v ? v->offset : Vector2{};
}
// The neutral scale is 1, not 0, so a texture without a slot covers its surface once.
Vector2 Material::GetTextureScale(const std::string& name) const {
  const MaterialValue* v = Find(name);
  return v ? v->scale : Vector2{1, 1};
}

// A negative own queue means "not set", so 0 is a real choice and wins over the shader. Without a
// shader the queue is 2000.
int Material::renderQueue() const {
  if (renderQueue_ >= 0) return renderQueue_;
  return shader_ ? shader_->renderQueue : 2000;
}

// A state is either a fixed number or the name of a property. The named one is looked up in the
// override block first, then through GetFloat, so a name found nowhere reads as 0.
float Material::StateValue(const StateSource& source, const MaterialPropertyBlock* overrides) const {
  if (source.property.empty()) return static_cast<float>(source.fixed);
  if (overrides)
    if (const MaterialValue* v = FindIn(overrides->values(), source.property)) return v->vector.x;
  return GetFloat(source.property);
}

// Gives one pointer per shader binding, in the order of bindings(), null where the material has no
// value of its own. The list is reused while shader, program and number of values stay the same;
// this holds because names are added and not removed. Overrides are not part of it, as they can
// differ on each call. The returned reference is into the material's cache, so the next Resolve
// may rewrite it.
const std::vector<const MaterialValue*>& Material::Resolve(const Shader& shader, unsigned program) const {
  ResolvedValues& r = resolved_;
  if (r.shader == &shader && r.program == program && r.valueCount == values_.size()) return r.values;
  r.shader = &shader;
  r.program = program;
  r.valueCount = values_.size();
  r.values.clear();
  for (const UniformBinding& u : shader.bindings()) {
    // These two uniforms are derived from a texture property, so the pointer is to the texture's
    // slot, not to one under the uniform's own name.
    const bool ofTexture =
        u.source == UniformSource::TextureScaleOffset || u.source == UniformSource::TexelSize;
    r.values.push_back(Find(ofTexture ? u.texture : u.name));
  }
  return r.values;
}

// Returns false when there is nothing to draw with: no usable device, or not even an error
// program. Drawing in the error colour counts as success.
bool Material::SetPass(int /*pass*/, const MaterialPropertyBlock* overrides) const {
  GraphicsDevice* device = GraphicsDevice::Current();
  if (!device || device->lost()) {
    GraphicsDevice::Usable("Material '" + name() + "'");  // logs a missing device once
    return false;
  }
  const Shader* shader = shader_.get();
  GLuint program = shader ? shader->Program() : 0;
  if (!shader)
    device->ReportOnce(
        "no shader:" + name(),
        missingShader_.empty()
            ? fmt::format("Material '{}' has no shader; it draws in the error colour", name())
            : fmt::format("Material '{}' names a missing shader '{}'; it draws in the error colour", name(),
                          missingShader_));
  // Covers both a missing shader and one that has no program to offer.
  bool errorColour = program == 0;
  if (errorColour) {
    shader = Shader::ErrorShader().get();
    program = shader ? shader->Program() : 0;
    if (!program) return false;
  }
  // This has to come before the uniforms are sent, because glUniform calls write to the program in
  // use.
  device->UseProgram(program);
  device->SetPassUniforms(program, shader->passUniforms());

  // Render state.
  static const ShaderRenderState kErrorState;
  // The error pass takes the default state, so a broken material's own blending or culling cannot
  // hide it.
  const ShaderRenderState& declared = errorColour ? kErrorState : shader->renderState;
  GlRenderState gl;
  if (declared.blend) {
    float src = StateValue(declared.blendSrc, overrides), dst = StateValue(declared.blendDst, overrides);
    // The range test comes first, which keeps the cast to int defined and turns NaN away. The
    // round trip then demands a whole number: 5.0 passes, 5.5 becomes 5 and fails.
    auto valid = [](float f) {
      return f >= 0 && f <= kMaxBlendFactor && f == static_cast<float>(static_cast<int>(f));
    };
    // One bad factor replaces both. The report key contains the numbers, so a different bad pair
    // gets its own line.
    if (!valid(src) || !valid(dst)) {
      device->ReportOnce(
          fmt::format("blend:{}:{}:{}", name(), src, dst),
          fmt::format("Material '{}': blend factors {} {} are not numbers 0..10; drawing opaque", name(), src,
                      dst));
      src = 1;
      dst = 0;
    }
    // One, zero is no blending, and cheaper without it.
    gl.blend = !(src == 1 && dst == 0);
    gl.blendSrc = GlBlend(static_cast<int>(src));
    gl.blendDst = GlBlend(static_cast<int>(dst));
  }
  // With the depth test disabled GL writes no depth either, whatever depthWrite says.
  gl.depthTest = declared.zTest != CompareFunction::Disabled;
  gl.depthFunc = GlCompare(declared.zTest);
  gl.depthWrite = declared.zWrite;
  // 1 culls front faces, 2 culls back faces, and other values cull nothing.
  int cull = IntegerFrom<int>(static_cast<double>(StateValue(declared.cull, overrides))).value_or(0);
  gl.cull = cull == 1 || cull == 2;
  // The != works as a switch: cull 2 gives GL_BACK normally and GL_FRONT when culling is inverted,
  // and cull 1 the reverse.
  gl.cullFace = ((cull == 1) != GraphicsDevice::invertCulling) ? GL_FRONT : GL_BACK;
  gl.colorMask = declared.colorMask;
  device->ApplyRenderState(gl);
  // The error shader gets no material properties; its matrices still arrive with each draw.
  if (errorColour) return true;

  // Properties: the override block, then the material, then the shader's defaults.
  const std::vector<const MaterialValue*>& own = Resolve(*shader, program);
  const MaterialValue* const* ownValue = own.data();  // the material's value for the binding at hand
  // One scratch value shared by the lookups below. A pointer to it holds only until the next
  // lookup that ends in a shader default.
  MaterialValue fallback;
  // An entry in the block wins even when its texture is null, so a block can blank out the
  // material's texture.
  auto byName = [&](const std::string& n, const MaterialValue* mine) -> const MaterialValue* {
    if (overrides)
      if (const MaterialValue* v = FindIn(overrides->values(), n)) return v;
    if (mine) return mine;
    if (const ShaderProperty* p = shader->FindProperty(n)) {
      fallback.type = p->type;
      fallback.vector = p->defaultValue;
      return &fallback;
    }
    return nullptr;
  };
  // The property the binding at hand reads, and any other by name.
  auto lookup = [&](const std::string& n) { return byName(n, *ownValue); };
  // Needed where the binding's resolved pointer belongs to a texture but the uniform's own name is
  // wanted; it costs a map search.
  auto lookupByName = [&](const std::string& n) { return byName(n, Find(n)); };
  // The cache of sent values belongs to the shader, not the material, because uniform values live
  // in the GL program and materials sharing it overwrite each other's.
  UniformCache& sent = shader->uniformValues();
  const uint64_t epoch = device->stateEpoch();
  // The uniform's GL type, not the property's, decides how much is sent. A Float property of 2
  // that feeds a vec4 arrives as (2, 0, 0, 0). Types not listed are skipped.
  auto send = [&](const UniformBinding& u, const Vector4& vec, const Matrix4x4& matrix) {
    const GLint at = u.location;
    const std::array<float, 4> v4{vec.x, vec.y, vec.z, vec.w};
    auto first = [&](size_t n) { return std::span<const float>(v4.data(), n); };
    switch (u.glType) {
      case GL_FLOAT:
        if (sent.Changed(at, first(1), epoch)) glUniform1f(at, vec.x);
        break;
      case GL_INT:
      case GL_BOOL: {
        const int i = IntegerFrom<int>(static_cast<double>(vec.x)).value_or(0);
        if (sent.Changed(at, i, epoch)) glUniform1i(at, i);
        break;
      }
      case GL_FLOAT_VEC2:
        if (sent.Changed(at, first(2), epoch)) glUniform2f(at, vec.x, vec.y);
        break;
      case GL_FLOAT_VEC3:
        if (sent.Changed(at, first(3), epoch)) glUniform3f(at, vec.x, vec.y, vec.z);
        break;
      case GL_FLOAT_VEC4:
        if (sent.Changed(at, first(4), epoch))
          glUniform4f(at, vec.x, vec.y, vec.z, vec.w);
        break;
      case GL_FLOAT_MAT4:
        if (sent.Changed(at, matrix.data, epoch)) glUniformMatrix4fv(at, 1, GL_FALSE, matrix.data.data());
        break;
      default:
        break;
    }
  };
  // Samplers take texture units 0, 1, 2 and so on in binding order. One that draws white uses up a
  // unit too, so the numbering does not depend on which textures are set.
  int unit = 0;
  for (const UniformBinding& u : shader->bindings()) {
    // Steps ownValue when the iteration ends, by its destructor, so the `continue` paths advance
    // it as well. A plain increment at the bottom would be skipped by them, and later bindings
    // would read their neighbour's value.
    struct NextBinding {
      const MaterialValue* const*& at;
      ~NextBinding() { ++at; }
    } next{ownValue};
    Vector4 vec;
    // Sources that yield only a vector leave this at the identity; a property points it at its own
    // matrix.
    const Matrix4x4* matrix = &Matrix4x4::identity;
    switch (u.source) {
      case UniformSource::Engine:
        continue;  // set per draw
      case UniformSource::Sampler: {
        const MaterialValue* v = lookup(u.name);
        const Texture* texture = v ? v->texture.get() : nullptr;
        if (texture && texture->isUnloaded()) {
          device->ReportOnce(
              "destroyed:" + name() + u.name,
              fmt::format(
                  "Material '{}': texture property '{}' names the destroyed texture '{}'; it draws white",
                  name(), u.name, texture->name()));
          texture = nullptr;
        }
        // The unit is selected first because binding acts on the active unit.
        device->ActiveTexture(unit);
        GLuint bound = texture ? texture->BindableName() : 0;
        if (!bound) device->BindTexture(device->whiteTexture());
        if (sent.Changed(u.location, unit, epoch)) glUniform1i(u.location, unit);
        ++unit;
        continue;
      }
      case UniformSource::Time: {
        // Time at several speeds: at 10 seconds the vector is (0.5, 10, 20, 30). Without a runtime
        // it stays at 0.
        const float t = Runtime::Current() ? static_cast<float>(Runtime::Current()->time().time) : 0.0f;
        vec = {t / 20, t, t * 2, t * 3};
        break;
      }
      case UniformSource::ScreenParams: {
        // No bound target means the screen. An 800 by 600 target gives (800, 600, 1.00125,
        // 1.00167).
        RenderTexture* target = device->boundTarget();
        const float sw = static_cast<float>(target ? target->width() : device->screenWidth());
        const float sh = static_cast<float>(target ? target->height() : device->screenHeight());
        vec = {sw, sh, 1 + 1 / sw, 1 + 1 / sh};
        break;
      }
      case UniformSource::TextureScaleOffset: {
        // Scale goes into x and y, offset into z and w. If the name does not lead to a texture
        // property, a vector set under the uniform's own name is used, and failing that (1, 1, 0,
        // 0), which leaves coordinates unchanged.
        const MaterialValue* v = lookup(u.texture);
        if (v && v->type == ShaderPropertyType::Texture)
          vec = {v->scale.x, v->scale.y, v->offset.x, v->offset.y};
        else if (const MaterialValue* direct = lookupByName(u.name))
          vec = direct->vector;
        else
          vec = {1, 1, 0, 0};
        break;
      }
      case UniformSource::TexelSize: {
        // A 256 by 128 texture gives (1/256, 1/128, 256, 128). Without a usable size the result is
        // all ones, which matches the 1x1 white texture drawn in place of a missing one and avoids
        // dividing by zero.
        const MaterialValue* v = lookup(u.texture);
        if (v && v->texture && v->texture->width() > 0 && v->texture->height() > 0) {
          float w = static_cast<float>(v->texture->width()), h = static_cast<float>(v->texture->height());
          vec = {1 / w, 1 / h, w, h};
        } else {
          vec = {1, 1, 1, 1};
        }
        break;
      }
      case UniformSource::Property: {
        const MaterialValue* v = lookup(u.name);
        if (!v) continue;  // left at the program's default
        // Both forms are handed on, and send picks the one that the uniform's type calls for.
        vec = v->vector;
        matrix = &v->matrix;
        break;
      }
    }
    send(u, vec, *matrix);
  }
  // Leaves unit 0 active, so the state after a pass does not depend on how many samplers the
  // shader has.
  device->ActiveTexture(0);
  return true;
}

}  // namespace engine
