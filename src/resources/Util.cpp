/*
 * Gives scripts a toolbox of static helpers: number conversion, random values, digests, files and
 * paths, scene objects, textures, logging and events. Most helpers stand alone; those that depend
 * on the platform or its folders ask application() at call time and have a fallback for when no
 * engine is running. State kept between calls is the random generator, the Lua callbacks, the
 * shared event map and a read buffer per thread. SetLuaHost has to run before CallMethod or
 * ClearMemory can reach Lua. File helpers mostly report failure by throwing.
 */
#include "resources/Util.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <new>
#include <random>
#include <sstream>

#include "engine/Engine.h"
#include "engine/core/AtomicFile.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/java/JavaBridge.h"
#include "engine/reflect/Registry.h"
#include "platform/AnalyticsSDKScript.h"
#include "platform/AndroidHelper.h"
#include "platform/DevicePlatform.h"
#include "platform/PluginManager.h"
#include "resources/CSV.h"

namespace sprout {
namespace fs = std::filesystem;
using engine::ArgumentError;
using engine::Value;

namespace {
// Turns a script value into a number: nil is 0, true is 1, and a string counts when the whole of
// it parses. "12.5" gives 12.5, while "12px" and "" throw, as do other kinds such as lists.
double numberOf(const Value& o, const char* target) {
  if (o.isNil()) return 0;
  if (auto b = o.get<bool>()) return *b ? 1 : 0;
  if (auto i = o.get<std::int64_t>()) return static_cast<double>(*i);
  if (auto d = o.get<double>()) return *d;
  if (auto s = o.get<std::string>()) {
    double d = 0;
    auto [end, ec] = std::from_chars(s->data(), s->data() + s->size(), d);
    if (ec == std::errc() && end == s->data() + s->size()) return d;
    throw ArgumentError(fmt::format("cannot convert \"{}\" to {}", *s, target));
  }
  throw ArgumentError(fmt::format("cannot convert a {} to {}", engine::ValueKindName(o.kind()), target));
}

template <class T>
T roundedInteger(const Value& o, const char* target) {
  // Integers skip the trip through double, which cannot hold every value beyond 2^53 exactly.
  if (auto i = o.get<std::int64_t>()) {
    if (*i < std::numeric_limits<T>::min() || *i > std::numeric_limits<T>::max())
      throw ArgumentError(fmt::format("{} is out of range for {}", *i, target));
    return static_cast<T>(*i);
  }
  // 2.5 gives 2 and 3.5 gives 4. The upper bound is the negated minimum and is excluded: for Int32
  // that is 2147483648, so 2147483647.4 fits and 2147483647.5, which rounds up to the bound,
  // throws. The negated test also catches NaN, which fails both comparisons.
  double rounded = std::nearbyint(numberOf(o, target));  // default rounding mode: ties to even
  // 2^63 is exactly representable; anything at or beyond it does not fit an int64.
  if (!(rounded >= static_cast<double>(std::numeric_limits<T>::min()) &&
        rounded < -static_cast<double>(std::numeric_limits<T>::min())))
    throw ArgumentError(fmt::format("{} is out of range for {}", rounded, target));
  return static_cast<T>(rounded);
}

std::mt19937& randomEngine() {
  static std::mt19937 engine{std::random_device{}()};
  return engine;
}

std::string hex(const unsigned char* bytes, unsigned int size) {
  static constexpr char digits[] = "0123456789abcdef";
  std::string out(size * 2, '0');
  for (unsigned int i = 0; i < size; ++i) {
    out[2 * i] = digits[bytes[i] >> 4];
    out[2 * i + 1] = digits[bytes[i] & 0xF];
  }
  return out;
}

// Frees the context on each way out of md5file; EVP_MD_CTX_free accepts null, so a failed
// allocation needs no special case.
struct DigestContext {
  EVP_MD_CTX* ctx = EVP_MD_CTX_new();
  ~DigestContext() { EVP_MD_CTX_free(ctx); }
};

struct FileDescriptor {
  int fd;
  ~FileDescriptor() {
    if (fd >= 0) ::close(fd);
  }
};

// Null while no engine is current, so callers test it before asking for paths or the platform.
engine::Application* application() {
  engine::Engine* engine = engine::Engine::Current();
  return engine ? &engine->application() : nullptr;
}

[[noreturn]] void fileError(const std::string& what, const std::string& path, const std::error_code& ec) {
  throw std::runtime_error(fmt::format("{} {}: {}", what, path, ec.message()));
}

// The Lua host sits above this toolbox: it hands its calls in rather than being looked up.
Util::LuaHost& luaHost() {
  // Starts with empty callbacks, so those who use them test first. SetLuaHost replaces the whole
  // set at once.
  static Util::LuaHost host;
  return host;
}
}  // namespace

std::int32_t Util::Int(const Value& o) { return roundedInteger<std::int32_t>(o, "Int32"); }

std::int64_t Util::Long(const Value& o) { return roundedInteger<std::int64_t>(o, "Int64"); }

float Util::Float(const Value& o) {
  // Narrowed to float first, then held as a double so the scaling by 100 adds no float rounding.
  // 1.236 gives 1.24; a tie goes to the even digit, so 0.125 gives 12.5, then 12, then 0.12.
  double single = static_cast<float>(numberOf(o, "Single"));
  return static_cast<float>(std::nearbyint(single * 100) / 100);
}

int Util::RandomInt(int min, int max) {
  if (max <= min) return min;
  // The distribution includes both ends, so max - 1 leaves max out: (1, 4) gives 1, 2 or 3.
  return std::uniform_int_distribution<int>(min, max - 1)(randomEngine());
}

float Util::Random(float min, float max) {
  if (max <= min) return min;
  // The distribution leaves out its upper end, so that end is moved to the next float above max to
  // make max itself reachable. The min below brings a result past max back to it.
  float x = std::uniform_real_distribution<float>(
      min, std::nextafter(max, std::numeric_limits<float>::max()))(randomEngine());
  return std::min(x, max);
}

std::string Util::Uid(const std::string& uid) {
  std::size_t last = uid.rfind('_');
  // "item_3_12" gives "12", text without "_" comes back whole, and a trailing "_" gives an empty
  // string.
  return last == std::string::npos ? uid : uid.substr(last + 1);
}

std::string Util::GUID() {
  unsigned char bytes[16];
  if (RAND_bytes(bytes, sizeof bytes) != 1)
    for (auto& b : bytes) b = static_cast<unsigned char>(randomEngine()());
  bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40);  // version 4
  bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);  // RFC 4122 variant
  std::string h = hex(bytes, sizeof bytes);
  // The 32 hex digits are cut 8-4-4-4-12. Byte 6 supplies digits 12 and 13, so the third group
  // starts with "4"; byte 8 makes the fourth start with 8, 9, a or b.
  return h.substr(0, 8) + "-" + h.substr(8, 4) + "-" + h.substr(12, 4) + "-" + h.substr(16, 4) + "-" +
         h.substr(20);
}

std::string Util::GetTimeString() {
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::system_clock::now().time_since_epoch());
  return fmt::format("{}", ms.count());
}

engine::SceneObject* Util::Child(engine::SceneObject* go, const std::string& subnode) {
  if (!go) return nullptr;
  engine::Transform* found = go->transform()->Find(subnode);
  return found ? found->sceneObject() : nullptr;
}

engine::SceneObject* Util::Peer(engine::SceneObject* go, const std::string& subnode) {
  // A root object has no parent to search under, so it has no peers and the answer is null.
  if (!go || !go->transform()->parent()) return nullptr;
  engine::Transform* found = go->transform()->parent()->Find(subnode);
  return found ? found->sceneObject() : nullptr;
}

void Util::Enable(engine::Component* behaviour, bool enable) {
  if (behaviour) behaviour->setEnabled(enable);
}

void Util::ClearChild(engine::SceneObject* go) {
  if (!go) return;
  // Works on its own copy of the list, so destroying a child cannot disturb the loop, which goes
  // from last to first.
  std::vector<engine::Transform*> children = go->transform()->children();
  for (auto it = children.rbegin(); it != children.rend(); ++it) engine::Destroy((*it)->sceneObject());
}

std::string Util::md5(const std::string& source) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  EVP_Digest(source.data(), source.size(), digest, &size, EVP_md5(), nullptr);
  return hex(digest, size);
}

std::string Util::md5file(const std::string& file) {
  FileDescriptor in{::open(file.c_str(), O_RDONLY | O_CLOEXEC)};
  // A file that cannot be opened throws, whereas a digest that cannot start or a read that fails
  // is logged and gives "". Callers have to handle both outcomes.
  if (in.fd < 0) throw std::runtime_error(fmt::format("cannot open {}: {}", file, std::strerror(errno)));
  ::posix_fadvise(in.fd, 0, 0, POSIX_FADV_SEQUENTIAL);
  DigestContext digest;
  if (!digest.ctx || EVP_DigestInit_ex(digest.ctx, EVP_md5(), nullptr) != 1) {
    engine::Log::Info("md5file() fail, error:cannot start an MD5 digest");
    return "";
  }
  // Reads this size cost nothing over larger ones, and the buffer stays with every thread that
  // digests (the update check's workers too).
  constexpr std::size_t kChunk = 256 << 10;
  // Page-aligned: a fresh allocation this size lands 16 bytes past a page boundary, and the kernel
  // copies into such a buffer markedly slower. One per thread: glibc maps and unmaps a block this
  // size on every allocation, which a check of thousands of small files pays for each file.
  thread_local std::unique_ptr<unsigned char, decltype(&std::free)> buffer(
      static_cast<unsigned char*>(std::aligned_alloc(4096, kChunk)), &std::free);
  if (!buffer) throw std::bad_alloc();
  for (;;) {
    ssize_t n = ::read(in.fd, buffer.get(), kChunk);
    if (n == 0) break;
    if (n < 0) {
      // A signal may interrupt a read before it moves data; trying again loses nothing from the
      // digest.
      if (errno == EINTR) continue;
      engine::Log::Info(std::string("md5file() fail, error:") + std::strerror(errno));
      return "";
    }
    EVP_DigestUpdate(digest.ctx, buffer.get(), static_cast<std::size_t>(n));
  }
  unsigned char out[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  EVP_DigestFinal_ex(digest.ctx, out, &size);
  return hex(out, size);
}

bool Util::HaveDirectory(const std::string& dir) {
  // With an error_code this does not throw: a missing or unreadable path simply counts as no
  // directory.
  std::error_code ec;
  return fs::is_directory(dir, ec);
}

void Util::DeleteDirectory(const std::string& dir, bool recursive) {
  std::error_code ec;
  if (!fs::is_directory(dir, ec))
    fileError("no such directory", dir, std::make_error_code(std::errc::not_a_directory));
  // Without recursive, a directory that still has entries is an error, since fs::remove takes an
  // empty one at most.
  if (recursive)
    fs::remove_all(dir, ec);
  else
    fs::remove(dir, ec);
  if (ec) fileError("cannot delete the directory", dir, ec);
}

void Util::DeleteFile(const std::string& path) {
  std::error_code ec;
  // Needed because fs::remove would also delete an empty directory. A file that is already gone is
  // not an error: remove then reports false and leaves ec clear.
  if (fs::is_directory(path, ec))
    fileError("cannot delete", path, std::make_error_code(std::errc::is_a_directory));
  fs::remove(path, ec);
  if (ec) fileError("cannot delete", path, ec);
}

std::string Util::GetFileText(const std::string& path) {
  engine::Result<std::string> text = engine::ReadFileBytes(path);
  if (!text) throw std::runtime_error(text.error());
  return std::move(*text);
}

void Util::WriteBytes(const std::string& path, const std::string& bytes) {
  if (auto written = engine::WriteFileAtomically(path, bytes); !written)
    throw std::runtime_error(fmt::format("cannot write {}: {}", path, written.error()));
}

std::string Util::DataPath() {
  engine::Application* app = application();
  // The result ends in "/" in each case, so callers append a relative name directly.
  if (!app) return "/";
  return (app->isMobilePlatform() ? app->paths().persistentDataPath() : app->paths().packageFolder()) + "/";
}

std::string Util::GetRelativePath() {
  engine::Application* app = application();
  if (app && app->isMobilePlatform()) return "file:///" + DataPath();
  return "file://" + (app ? app->paths().packageFolder() : std::string()) + "/";
}

std::string Util::AppContentPath() {
  engine::Application* app = application();
  std::string data = app ? app->paths().dataFolder() : std::string();
  // Android keeps assets inside the package archive, so they are named by a jar URL: the archive,
  // then "!", then the path within it.
  if (app && app->platform == engine::RuntimePlatform::Android) return "jar:file://" + data + "!/assets/";
  if (app && app->platform == engine::RuntimePlatform::IPhone) return data + "/Raw/";
  return data + "/";
}

std::shared_ptr<engine::Texture2D> Util::RenderTextureToTexture2D(std::shared_ptr<engine::RenderTexture> rt,
                                                                  engine::Rect rect) {
  if (!rt) return nullptr;
  auto texture = engine::Texture2D::Create(static_cast<int>(rect.width), static_cast<int>(rect.height),
                                           engine::TextureFormat::RGBA8);
  rt->ReadPixels(rect, *texture, 0, 0);
  texture->Apply();
  return texture;
}

void Util::SaveRenderTexture(const std::string& filePath, std::shared_ptr<engine::RenderTexture> rt) {
  if (!rt) return;
  auto texture = RenderTextureToTexture2D(
      rt, engine::Rect{0, 0, static_cast<float>(rt->width()), static_cast<float>(rt->height())});
  SaveTexture2D(filePath, texture);
}

void Util::SaveTexture2D(const std::string& filePath, std::shared_ptr<engine::Texture2D> t) {
  if (!t) return;
  std::vector<std::uint8_t> png = t->EncodeToPNG();
  WriteBytes(filePath, std::string(png.begin(), png.end()));
}

std::shared_ptr<engine::Texture2D> Util::LoadTexture2D(const std::string& relativePath, bool readOnly) {
  engine::Application* app = application();
  if (!app) return nullptr;
  std::string path;
  // The persistent folder comes first, so a file there hides one of the same name in the package.
  // An empty root is skipped, or the path would start at the root of the file system.
  for (const std::string& root : {app->paths().persistentDataPath(), app->paths().packageFolder()}) {
    std::error_code ec;
    std::string candidate = root + "/" + relativePath;
    if (!root.empty() && fs::is_regular_file(candidate, ec)) {
      path = candidate;
      break;
    }
  }
  if (path.empty()) return nullptr;
  // Failures differ from here on: a file that was found but cannot be read throws, while one that
  // does not decode as an image gives null, like a missing file.
  std::string bytes = GetFileText(path);
  auto texture = engine::Texture2D::Create(2, 2, engine::TextureFormat::RGBA8);
  if (!texture->LoadImage(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()),
                          readOnly))
    return nullptr;
  return texture;
}

bool Util::IsMobile() { return sprout::IsDevicePlatform(); }
bool Util::IsAndroid() { return sprout::IsAndroidPlatform(); }
bool Util::IsIOS() {
  engine::Application* app = application();
  return app && app->platform == engine::RuntimePlatform::IPhone;
}

void Util::Log(const std::string& str) { engine::Log::Info(str); }
void Util::LogWarning(const std::string& str) { engine::Log::Warning(str); }
void Util::LogError(const std::string& str) { engine::Log::Error(str); }

// The runtime frees assets when their last reference goes, so only the Lua side has garbage to
// collect on request.
void Util::ClearMemory() {
  if (luaHost().collectGarbage) luaHost().collectGarbage();
}

void Util::SetLuaHost(LuaHost host) { luaHost() = std::move(host); }

Value Util::CallMethod(const std::string& module, const std::string& func, const engine::ValueList& args) {
  // "Game" and "OnInit" call "Game.OnInit". With no host set the call is dropped and the result is
  // a default Value.
  return luaHost().callFunction ? luaHost().callFunction(module + "." + func, args) : Value();
}

void Util::ClearEvents(engine::Object* objectHasEvents, const std::string& eventName) {
  // The cast gives null for a null object or one that owns no events, and both are ignored.
  if (auto* owner = dynamic_cast<EventOwner*>(objectHasEvents)) owner->ClearEvent(eventName);
}

void Util::ClearAllEvents(engine::Object* objectHasEvents) {
  auto* owner = dynamic_cast<EventOwner*>(objectHasEvents);
  if (!owner) return;
  for (const std::string& name : owner->EventNames()) owner->ClearEvent(name);
}

// One map for the whole process, returned by reference. SendEventMap empties and refills it, so
// its contents last until the next event sent with a table.
std::map<std::string, std::string>& Util::sharedEventMap() {
  static std::map<std::string, std::string> map;
  return map;
}

void Util::SendEventMap(const std::string& eventName, const Value& table) {
  auto analytics = sprout::PluginManager::Instance()->analyticsPlugin();
  if (table.isNil()) {
    analytics->SendEvent(eventName, std::string());
    return;
  }
  // An empty table has no keys to show whether it is a list or a map, so an empty list is accepted
  // as well. A list with items is refused.
  bool emptyTable = table.kind() == engine::ValueKind::List && table.asList().empty();
  if (table.kind() != engine::ValueKind::Map && !emptyTable)
    throw engine::ArgumentError("SendEventMap: expected a table with string keys, got a " +
                                std::string(engine::ValueKindName(table.kind())));
  auto& map = sharedEventMap();
  map.clear();
  // Entries whose value is not a string are left out: {level = "3", coins = 5} sends level alone.
  for (const auto& [key, value] : table.asMap())
    if (const std::string* text = value.get<std::string>()) map[key] = *text;
  analytics->SendEvent(eventName, map);
}

void Util::SendCanShowInterstitialAd(bool b) {
  if (!sprout::IsAndroidPlatform()) return;
  sprout::AndroidHelper::Call(sprout::AndroidHelper::getObj(), "setCanShowAd", engine::JavaType::Void,
                              {engine::JavaValue::Boolean(b)});
}

}  // namespace sprout
