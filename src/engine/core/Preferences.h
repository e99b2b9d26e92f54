// Persistent key-value preferences (ints, floats, strings). Kept in memory; Save writes them
// atomically to a JSON file in the persistent data directory.
#pragma once

#include <map>
#include <string>
#include <variant>

namespace engine {

class Preferences {
 public:
  // `file` is the backing file; an empty path keeps preferences in memory only.
  void Open(const std::string& file);

  int GetInt(const std::string& key, int fallback = 0) const;
  float GetFloat(const std::string& key, float fallback = 0) const;
  std::string GetString(const std::string& key, const std::string& fallback = "") const;
  void SetInt(const std::string& key, int value) { values_[key] = value; dirty_ = true; }
  void SetFloat(const std::string& key, float value) { values_[key] = value; dirty_ = true; }
  void SetString(const std::string& key, std::string value) { values_[key] = std::move(value); dirty_ = true; }
  bool HasKey(const std::string& key) const { return values_.count(key) != 0; }
  void DeleteKey(const std::string& key);
  void DeleteAll();

  // Returns false (and logs) when the file cannot be written; the previous file is then intact.
  bool Save();
  const std::string& file() const { return file_; }

 private:
  using Entry = std::variant<int, float, std::string>;
  std::map<std::string, Entry> values_;
  std::string file_;
  bool dirty_ = false;
};

}  // namespace engine
