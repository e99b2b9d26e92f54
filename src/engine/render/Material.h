// A shader plus named property values. Values a material does not set fall back to the shader's
// declared defaults. A renderer's per-object overrides are a MaterialPropertyBlock applied on top.
//
// SetPass binds everything for the draws that follow: program, render state, the material's
// properties, `<texture>_ST` and `<texture>_TexelSize` of every texture, `_Time` and
// `_ScreenParams`. Problems of the material (no shader, a shader that does not compile, a destroyed
// texture, a blend number outside 0..10) are logged once and drawn harmlessly.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Result.h"
#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector4.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"

namespace engine {

struct MaterialValue {
  ShaderPropertyType type = ShaderPropertyType::Float;
  Vector4 vector;
  Matrix4x4 matrix = Matrix4x4::identity;
  std::shared_ptr<Texture> texture;
  Vector2 scale{1, 1};
  Vector2 offset;
};

class MaterialPropertyBlock {
 public:
  bool isEmpty() const { return values_.empty(); }
  void Clear() { values_.clear(); }
  void SetFloat(const std::string& name, float value);
  void SetColor(const std::string& name, Color value);
  void SetVector(const std::string& name, Vector4 value);
  void SetMatrix(const std::string& name, const Matrix4x4& value);
  void SetTexture(const std::string& name, std::shared_ptr<Texture> texture);
  float GetFloat(const std::string& name) const;
  Color GetColor(const std::string& name) const;
  Vector4 GetVector(const std::string& name) const;
  std::shared_ptr<Texture> GetTexture(const std::string& name) const;
  const std::map<std::string, MaterialValue>& values() const { return values_; }
  bool operator==(const MaterialPropertyBlock& other) const;

 private:
  std::map<std::string, MaterialValue> values_;
};

class Material : public Asset {
 public:
  static constexpr const char* kMainTexture = "_MainTex";
  static constexpr const char* kMainColor = "_Color";

  explicit Material(std::shared_ptr<Shader> shader, std::string name = {});
  // A copy with the same shader and values (per-renderer instances).
  Material(const Material& other) = default;
  static std::shared_ptr<Material> Create(std::shared_ptr<Shader> shader, std::string name = {});

  // {"shader": name, "renderQueue": n, "properties": {name: number | [r,g,b,a] | {"texture": name,
  // "scale": [x,y], "offset": [x,y]} | {"matrix": [16 numbers, column-major]}}}.
  using TextureResolver = std::function<std::shared_ptr<Texture>(const std::string& name)>;
  static Result<std::shared_ptr<Material>> FromJson(const std::string& name, const nlohmann::json& json,
                                                    const TextureResolver& textures = {});

  const std::shared_ptr<Shader>& shader() const { return shader_; }
  void setShader(std::shared_ptr<Shader> shader) { shader_ = std::move(shader); }
  // Named in the material's JSON but not found; kept for the error line.
  const std::string& missingShader() const { return missingShader_; }

  // True when the shader declares the property or the material has a value for it.
  bool HasProperty(const std::string& name) const;
  void SetFloat(const std::string& name, float value);
  void SetInt(const std::string& name, int value);
  void SetColor(const std::string& name, Color value);
  void SetVector(const std::string& name, Vector4 value);
  void SetMatrix(const std::string& name, const Matrix4x4& value);
  void SetTexture(const std::string& name, std::shared_ptr<Texture> texture);
  void SetTextureOffset(const std::string& name, Vector2 offset);
  void SetTextureScale(const std::string& name, Vector2 scale);
  float GetFloat(const std::string& name) const;
  int GetInt(const std::string& name) const;
  Color GetColor(const std::string& name) const;
  Vector4 GetVector(const std::string& name) const;
  Matrix4x4 GetMatrix(const std::string& name) const;
  std::shared_ptr<Texture> GetTexture(const std::string& name) const;
  Vector2 GetTextureOffset(const std::string& name) const;
  Vector2 GetTextureScale(const std::string& name) const;

  std::shared_ptr<Texture> mainTexture() const { return GetTexture(kMainTexture); }
  void setMainTexture(std::shared_ptr<Texture> texture) { SetTexture(kMainTexture, std::move(texture)); }
  Color color() const { return GetColor(kMainColor); }
  void setColor(Color value) { SetColor(kMainColor, value); }
  // -1 means the shader's queue.
  int renderQueue() const;
  void setRenderQueue(int queue) { renderQueue_ = queue; }

  // Binds the material for the draws that follow; false when there is no device to draw with.
  bool SetPass(int pass = 0, const MaterialPropertyBlock* overrides = nullptr) const;

 private:
  const MaterialValue* Find(const std::string& name) const;
  MaterialValue& Slot(const std::string& name, ShaderPropertyType type);
  float StateValue(const StateSource& source, const MaterialPropertyBlock* overrides) const;

  // Per uniform binding of the shader, the material's own value of the property it reads (null:
  // none), found once instead of per pass. Map nodes stay put, so only a new property or another
  // shader or link makes it stale; a copy's values live in another map, so copies start empty.
  struct ResolvedValues {
    const Shader* shader = nullptr;
    unsigned program = 0;
    size_t valueCount = 0;
    std::vector<const MaterialValue*> values;
    ResolvedValues() = default;
    ResolvedValues(const ResolvedValues&) {}
    ResolvedValues& operator=(const ResolvedValues&) {
      shader = nullptr;
      values.clear();
      return *this;
    }
  };
  const std::vector<const MaterialValue*>& Resolve(const Shader& shader, unsigned program) const;

  std::shared_ptr<Shader> shader_;
  std::string missingShader_;
  std::map<std::string, MaterialValue> values_;
  int renderQueue_ = -1;
  mutable ResolvedValues resolved_;
};

}  // namespace engine
