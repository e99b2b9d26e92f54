/*
 * Turns shader text into Shader objects and, on first need, into linked GL programs. Parse reads a
 * header of render state and property lines, then collects the two program sources, without
 * touching GL. Program() starts Compile, which checks and builds both stages, links them and
 * records the active uniforms, each with the source of its value. Find looks shaders up by name.
 * The compile results are caches written from const methods, so even asking isSupported() may do
 * GL work.
 */
#include "engine/render/Shader.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <mutex>
#include <optional>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/reflect/Convert.h"
#include "engine/render/BuiltinShaders.h"
#include "engine/render/GlApi.h"
#include "engine/render/ShaderSourceCheck.h"

namespace engine {

namespace {

// A function-local static is made on first call, so code that runs during static initialisation
// can already use the map. It shares ownership of what it holds.
std::map<std::string, std::shared_ptr<Shader>>& Registered() {
  static std::map<std::string, std::shared_ptr<Shader>> shaders;
  return shaders;
}

std::vector<std::string> Words(std::string_view line) {
  std::vector<std::string> words;
  std::istringstream in{std::string(line)};
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

// The whole word must be a number: "1.5" passes, while "1.5x", "+1" and "" fail. from_chars
// ignores the locale. On failure out may still have changed, as "1.5x" leaves 1.5 in it.
bool ParseFloat(const std::string& text, float& out) {
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && end == text.data() + text.size();
}

std::optional<ShaderPropertyType> ParseType(const std::string& word) {
  static const std::pair<const char*, ShaderPropertyType> kTypes[] = {
      {"float", ShaderPropertyType::Float},   {"int", ShaderPropertyType::Int},
      {"color", ShaderPropertyType::Color},   {"vector", ShaderPropertyType::Vector},
      {"matrix", ShaderPropertyType::Matrix}, {"texture", ShaderPropertyType::Texture}};
  for (auto& [name, type] : kTypes)
    if (word == name) return type;
  return std::nullopt;
}

std::optional<CompareFunction> ParseCompare(const std::string& word) {
  static const std::pair<const char*, CompareFunction> kFunctions[] = {
      {"never", CompareFunction::Never},         {"less", CompareFunction::Less},
      {"equal", CompareFunction::Equal},         {"lequal", CompareFunction::LessEqual},
      {"greater", CompareFunction::Greater},     {"notequal", CompareFunction::NotEqual},
      {"gequal", CompareFunction::GreaterEqual}, {"always", CompareFunction::Always},
      {"off", CompareFunction::Disabled}};
  for (auto& [name, f] : kFunctions)
    if (word == name) return f;
  return std::nullopt;
}

// A number in 0..max, or a property name (starting with a letter or '_').
std::optional<StateSource> ParseSource(const std::string& word, int max) {
  float value = 0;
  if (ParseFloat(word, value)) {
    std::optional<int> fixed = IntegerFrom<int>(static_cast<double>(value));
    // With max 10, 5 passes while 11, -1 and 2.5 fail; comparing with value catches 2.5, which no
    // whole number equals.
    if (!fixed || *fixed != value || *fixed < 0 || *fixed > max) return std::nullopt;
    return StateSource{*fixed, {}};
  }
  if (word.empty() || !(std::isalpha(static_cast<unsigned char>(word[0])) || word[0] == '_'))
    return std::nullopt;
  // A filled property name tells this form from a fixed number; the cull line in Parse relies on
  // that.
  return StateSource{0, word};
}

// Returns an empty string on success and a message on failure. out is set only on success; a
// failed shader object is deleted here, so the caller has nothing to release.
std::string CompileStage(GLenum stage, const std::string& source, GLuint& out) {
  GLuint shader = glCreateShader(stage);
  const char* text = source.c_str();
  glShaderSource(shader, 1, &text, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok) {
    out = shader;
    return {};
  }
  GLint length = 0;
  glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
  std::string log(static_cast<size_t>(std::max(length, 1)), '\0');
  glGetShaderInfoLog(shader, length, nullptr, log.data());
  glDeleteShader(shader);
  while (!log.empty() && (log.back() == '\0' || log.back() == '\n')) log.pop_back();
  // An empty log must not reach the caller, which would take it for success.
  return log.empty() ? "no message" : log;
}

// Strictly longer than the suffix, so Binding cannot derive an empty texture name: "_ST" alone
// stays a Property.
bool EndsWith(const std::string& s, std::string_view suffix) {
  return s.size() > suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// The order of the tests matters: the sampler type comes before the names, so a sampler2D that
// ends in "_ST" is still a Sampler. For the suffixes the texture name is what precedes them:
// "_MainTex_ST" has 11 characters, and dropping 3 leaves "_MainTex".
UniformBinding Binding(const std::string& uniform, const ShaderUniform& info) {
  UniformBinding b{uniform, {}, info.location, info.glType, UniformSource::Property};
  static constexpr std::string_view kEngineSet[] = {"u_ObjectToWorld", "u_WorldToObject", "u_View",
                                                    "u_Projection", "u_MVP"};
  if (info.glType == GL_SAMPLER_2D) {
    b.source = UniformSource::Sampler;
  } else if (std::find(std::begin(kEngineSet), std::end(kEngineSet), uniform) != std::end(kEngineSet)) {
    b.source = UniformSource::Engine;
  } else if (uniform == "_Time") {
    b.source = UniformSource::Time;
  } else if (uniform == "_ScreenParams") {
    b.source = UniformSource::ScreenParams;
  } else if (EndsWith(uniform, "_ST")) {
    b.source = UniformSource::TextureScaleOffset;
    b.texture = uniform.substr(0, uniform.size() - 3);
  } else if (EndsWith(uniform, "_TexelSize")) {
    b.source = UniformSource::TexelSize;
    b.texture = uniform.substr(0, uniform.size() - 10);
  }
  return b;
}

}  // namespace

Shader::Shader(std::string name, std::string vertexSource, std::string fragmentSource)
    : vertexSource_(std::move(vertexSource)), fragmentSource_(std::move(fragmentSource)) {
  setName(std::move(name));
}

Shader::~Shader() = default;

Result<std::shared_ptr<Shader>> Shader::Parse(const std::string& name, std::string_view text) {
  enum class Section { Header, Vertex, Fragment } section = Section::Header;
  std::string vertex, fragment;
  std::vector<ShaderProperty> properties;
  ShaderRenderState state;
  int queue = 2000;
  int lineNumber = 0;
  auto fail = [&](const std::string& why) {
    return Fail(fmt::format("Shader '{}': line {}: {}", name, lineNumber, why));
  };
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    ++lineNumber;
    // Cuts trailing blanks and '\r', so the markers also match with Windows line ends. On a blank
    // line npos + 1 wraps to 0 and gives an empty view. Leading blanks stay, so an indented
    // "#vertex" is no marker.
    std::string_view trimmed = line.substr(0, line.find_last_not_of(" \t\r") + 1);
    if (trimmed == "#vertex") {
      section = Section::Vertex;
      continue;
    }
    if (trimmed == "#fragment") {
      section = Section::Fragment;
      continue;
    }
    if (section != Section::Header) {
      std::string& out = section == Section::Vertex ? vertex : fragment;
      // Takes the untrimmed line, so the source keeps its own directives and layout. A repeated
      // marker adds to the text already collected for that stage.
      out.append(line);
      out += '\n';
      continue;
    }
    std::vector<std::string> w = Words(line);
    // In the header, '#' starts a comment line.
    if (w.empty() || w[0][0] == '#') continue;
    const std::string& key = w[0];
    // Keys are matched together with their word count, so "queue" alone falls through to the
    // "cannot read" error at the end. Repeated state lines overwrite earlier ones, while property
    // lines add up.
    if (key == "queue" && w.size() == 2) {
      float q = 0;
      if (!ParseFloat(w[1], q)) return fail("queue needs a number");
      std::optional<int> fixed = IntegerFrom<int>(static_cast<double>(q));
      if (!fixed) return fail(fmt::format("queue {} is out of range", w[1]));
      queue = *fixed;
    } else if (key == "property" && w.size() >= 3) {
      auto type = ParseType(w[2]);
      if (!type) return fail(fmt::format("unknown property kind '{}'", w[2]));
      ShaderProperty p{w[1], *type, {}};
      // White unless the line says otherwise: "property _Tint color 1 0" replaces two components
      // and gives (1, 0, 1, 1). At most four numbers are read.
      if (*type == ShaderPropertyType::Color) p.defaultValue = {1, 1, 1, 1};
      for (size_t i = 3; i < w.size() && i < 7; ++i)
        if (!ParseFloat(w[i], p.defaultValue[static_cast<int>(i - 3)]))
          return fail(fmt::format("property '{}' has a default that is not a number: '{}'", w[1], w[i]));
      properties.push_back(std::move(p));
    } else if (key == "blend" && w.size() == 2 && w[1] == "off") {
      state.blend = false;
    } else if (key == "blend" && w.size() == 3) {
      auto src = ParseSource(w[1], kMaxBlendFactor), dst = ParseSource(w[2], kMaxBlendFactor);
      if (!src || !dst) return fail("blend factors are numbers 0..10 or float property names");
      state.blend = true;
      state.blendSrc = *src;
      state.blendDst = *dst;
    } else if (key == "ztest" && w.size() == 2) {
      auto f = ParseCompare(w[1]);
      if (!f) return fail(fmt::format("unknown depth test '{}'", w[1]));
      state.zTest = *f;
    } else if (key == "zwrite" && w.size() == 2 && (w[1] == "on" || w[1] == "off")) {
      state.zWrite = w[1] == "on";
    } else if (key == "cull" && w.size() == 2) {
      // Plain numbers are refused here: ParseSource accepts "1" but returns it with an empty
      // property name, which leads to the error.
      if (w[1] == "off")
        state.cull = {0, {}};
      else if (w[1] == "front")
        state.cull = {1, {}};
      else if (w[1] == "back")
        state.cull = {2, {}};
      else if (auto source = ParseSource(w[1], 2); source && !source->property.empty())
        state.cull = *source;
      else
        return fail(fmt::format("cull is off, front, back or a float property, not '{}'", w[1]));
    } else if (key == "colormask" && w.size() == 2) {
      // Bit 0 is r and bit 3 is a: "rgb" gives 1 | 2 | 4 = 7 and "a" gives 8. "0" leaves the mask
      // empty, and a repeated letter changes nothing.
      unsigned mask = 0;
      if (w[1] != "0") {
        for (char c : w[1]) {
          auto at = std::string_view("rgba").find(c);
          if (at == std::string_view::npos)
            return fail(fmt::format("colour mask '{}' is not made of r g b a", w[1]));
          mask |= 1u << at;
        }
      }
      state.colorMask = mask;
    } else {
      return fail(fmt::format("cannot read '{}'", std::string(trimmed)));
    }
  }
  if (vertex.find_first_not_of(" \t\r\n") == std::string::npos ||
      fragment.find_first_not_of(" \t\r\n") == std::string::npos)
    return Fail(fmt::format("Shader '{}': needs a #vertex and a #fragment program", name));
  auto shader = std::make_shared<Shader>(name, std::move(vertex), std::move(fragment));
  shader->properties_ = std::move(properties);
  shader->renderState = state;
  shader->renderQueue = queue;
  return shader;
}

std::shared_ptr<Shader> Shader::Find(const std::string& name) {
  // Built-in names win, so registering a shader under one of them does not replace it here.
  if (auto builtin = BuiltinShaders::Find(name)) return builtin;
  auto& registered = Registered();
  auto it = registered.find(name);
  return it == registered.end() ? nullptr : it->second;
}

void Shader::Register(std::shared_ptr<Shader> shader) {
  if (!shader) return;
  // name() is read before the pointer is taken, since std::move is only a cast and the assignment
  // runs last. An equal name replaces the earlier entry.
  Registered()[shader->name()] = std::move(shader);
}

std::shared_ptr<Shader> Shader::ErrorShader() { return BuiltinShaders::Find(BuiltinShaders::kError); }

const ShaderProperty* Shader::FindProperty(const std::string& name) const {
  for (const auto& p : properties_)
    if (p.name == name) return &p;
  return nullptr;
}

// The pointer leads into uniforms_, which Compile clears, so it must not be kept across a rebuild.
const ShaderUniform* Shader::FindUniform(const std::string& name) const {
  auto it = uniforms_.find(name);
  return it == uniforms_.end() ? nullptr : &it->second;
}

bool Shader::isSupported() const { return Program() != 0; }

// Returns 0 when there is no usable program. A failure is remembered with the device's serial, so
// a broken shader is built and logged once per device, not on every call, and tried again when the
// serial changes. A missing device is not recorded as a failure, so a later call tries again.
unsigned Shader::Program() const {
  if (GLuint name = program_.get()) return name;
  GraphicsDevice* device = GraphicsDevice::Usable("Shader");
  if (!device) return 0;
  if (failed_ && failedOn_ == device->serial()) return 0;
  if (Compile()) return program_.get();
  failed_ = true;
  failedOn_ = device->serial();
  Log::Error(compileError_);
  return 0;
}

bool Shader::Compile() const {
  // Cleared first, so a failed build does not leave the uniforms of an earlier program behind.
  uniforms_.clear();
  bindings_.clear();
  uniformValues_.Clear();
  passUniforms_ = {};
  GLuint vs = 0, fs = 0;
  // Both sources are checked before any GL object exists, so this exit has nothing to free.
  for (auto [stage, source] : {std::pair{"vertex", &vertexSource_}, std::pair{"fragment", &fragmentSource_}}) {
    if (auto problem = ShaderSourceCheck::Problem(*source)) {
      compileError_ = fmt::format("Shader '{}': the {} program does not compile: {}", name(), stage, *problem);
      return false;
    }
  }
  if (std::string log = CompileStage(GL_VERTEX_SHADER, vertexSource_, vs); !log.empty()) {
    compileError_ = fmt::format("Shader '{}': the vertex program does not compile: {}", name(), log);
    return false;
  }
  if (std::string log = CompileStage(GL_FRAGMENT_SHADER, fragmentSource_, fs); !log.empty()) {
    glDeleteShader(vs);
    compileError_ = fmt::format("Shader '{}': the fragment program does not compile: {}", name(), log);
    return false;
  }
  GLuint program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  // Gives the attributes the same locations in every program. The bindings take effect at link
  // time, so they must come before glLinkProgram.
  glBindAttribLocation(program, kAttribPosition, "a_position");
  glBindAttribLocation(program, kAttribUv, "a_uv");
  glBindAttribLocation(program, kAttribColor, "a_color");
  glBindAttribLocation(program, kAttribNormal, "a_normal");
  glLinkProgram(program);
  // GL only marks shaders that are still attached; they go away together with the program. Both
  // outcomes of the link need this, so it comes before the status check.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (!ok) {
    GLint length = 0;
    glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
    std::string log(static_cast<size_t>(std::max(length, 1)), '\0');
    glGetProgramInfoLog(program, length, nullptr, log.data());
    while (!log.empty() && (log.back() == '\0' || log.back() == '\n')) log.pop_back();
    glDeleteProgram(program);
    compileError_ = fmt::format("Shader '{}': the program does not link: {}", name(), log);
    return false;
  }
  program_ = GpuHandle(GpuObjectKind::Program, program);
  GLint count = 0;
  glGetProgramiv(program, GL_ACTIVE_UNIFORMS, &count);
  for (GLint i = 0; i < count; ++i) {
    char buffer[256];
    GLsizei length = 0;
    GLint size = 0;
    GLenum type = 0;
    glGetActiveUniform(program, static_cast<GLuint>(i), sizeof buffer, &length, &size, &type, buffer);
    std::string uniform(buffer, static_cast<size_t>(length));
    // GL reports an array as "u_Lights[0]"; it is stored as "u_Lights", while buffer keeps the
    // full name for the location query.
    if (auto bracket = uniform.find('['); bracket != std::string::npos) uniform.resize(bracket);
    uniforms_[uniform] = {glGetUniformLocation(program, buffer), type};
  }
  // Gives -1 for a uniform the program does not use; GL ignores uniform writes to that location.
  auto location = [&](const char* n) {
    const ShaderUniform* u = FindUniform(n);
    return u ? u->location : -1;
  };
  passUniforms_.objectToWorld = location("u_ObjectToWorld");
  passUniforms_.worldToObject = location("u_WorldToObject");
  passUniforms_.view = location("u_View");
  passUniforms_.projection = location("u_Projection");
  passUniforms_.modelViewProjection = location("u_MVP");
  // Points into this object, so passUniforms_ must not be used after the shader is gone.
  passUniforms_.values = &uniformValues_;
  // Uniforms without a location, such as members of uniform blocks, cannot be set by glUniform
  // calls and get no binding.
  for (const auto& [uniform, info] : uniforms_)
    if (info.location >= 0) bindings_.push_back(Binding(uniform, info));
  failed_ = false;
  compileError_.clear();
  return true;
}

}  // namespace engine
