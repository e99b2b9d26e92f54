/*
 * Holds typed preferences in a map and moves them to and from a JSON file. Open replaces the whole
 * map with what the file yields, the getters and setters then work on memory alone, and Save
 * writes every entry back. Each entry is stored with a type tag, so a value returns as the same
 * variant alternative it was saved from.
 */
#include "engine/core/Preferences.h"

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/core/AtomicFile.h"
#include "engine/core/Files.h"
#include "engine/core/IntegerFrom.h"
#include "engine/core/JsonInput.h"
#include "engine/core/Log.h"

namespace engine {

void Preferences::Open(const std::string& file) {
  file_ = file;
  values_.clear();
  dirty_ = false;
  // file_ is already set here, so a missing file starts empty yet leaves Save a path to write to.
  if (file.empty() || !std::filesystem::exists(file)) return;
  auto text = ReadFileBytes(file);
  auto parsed = text ? ParseJsonInput(*text) : Result<nlohmann::json>(Fail(text.error()));
  // A failed read or parse becomes a null document, so it shares the error branch below with valid
  // JSON that is not an object.
  nlohmann::json doc = parsed ? std::move(*parsed) : nlohmann::json();
  if (!doc.is_object()) {
    Log::Error(fmt::format("Preferences>> cannot read {}; starting with empty preferences", file));
    return;
  }
  for (auto& [key, entry] : doc.items()) {
    // A malformed entry is skipped on its own; the remaining ones still load.
    if (!entry.is_object() || !entry.contains("t") || !entry.contains("v")) continue;
    const std::string type = entry["t"].is_string() ? entry["t"].get<std::string>() : "";
    const auto& v = entry["v"];
    // An "int" entry holding 2.0 is dropped, since JSON floats do not count as integers here,
    // while a "float" entry may hold a plain 3.
    if (type == "int" && v.is_number_integer()) {
      if (auto i = IntegerFromJson<int>(v)) values_[key] = *i;
    } else if (type == "float" && v.is_number())
      values_[key] = v.get<float>();
    else if (type == "string" && v.is_string()) values_[key] = v.get<std::string>();
  }
}

int Preferences::GetInt(const std::string& key, int fallback) const {
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  // No conversion between types: after SetFloat("a", 1), GetInt("a", 7) returns 7.
  if (auto* i = std::get_if<int>(&it->second)) return *i;
  return fallback;
}

float Preferences::GetFloat(const std::string& key, float fallback) const {
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  if (auto* f = std::get_if<float>(&it->second)) return *f;
  return fallback;
}

std::string Preferences::GetString(const std::string& key, const std::string& fallback) const {
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  if (auto* s = std::get_if<std::string>(&it->second)) return *s;
  return fallback;
}

void Preferences::DeleteKey(const std::string& key) {
  if (values_.erase(key)) dirty_ = true;
}

void Preferences::DeleteAll() {
  values_.clear();
  dirty_ = true;
}

bool Preferences::Save() {
  if (file_.empty()) return true;
  nlohmann::json doc = nlohmann::json::object();
  for (auto& [key, entry] : values_) {
    if (auto* i = std::get_if<int>(&entry)) doc[key] = {{"t", "int"}, {"v", *i}};
    else if (auto* f = std::get_if<float>(&entry)) doc[key] = {{"t", "float"}, {"v", *f}};
    else doc[key] = {{"t", "string"}, {"v", std::get<std::string>(entry)}};
  }
  // On failure dirty_ keeps its value, because only a completed write clears it.
  if (auto written = WriteFileAtomically(file_, doc.dump(1)); !written) {
    Log::Error(fmt::format("Preferences>> cannot save {}: {}", file_, written.error()));
    return false;
  }
  dirty_ = false;
  return true;
}

}  // namespace engine
