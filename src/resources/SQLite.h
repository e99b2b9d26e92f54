// The scripts' key-value store: named tables of text keys and text values in one SQLite file,
// data.db in the persistent data directory. Typed reads and writes turn numbers and booleans into
// text and back ("1"/"0" for booleans, the shortest decimal form for numbers).
//
// Table names come from scripts, so they are the one part of a statement that is not bound: a name
// must be a plain identifier (letters, digits and "_", not starting with a digit or "sqlite_") and
// is quoted as an identifier as well; anything else is refused before any statement runs. Keys and
// values are always bound.
//
// The database runs in WAL mode with synchronous=NORMAL: every write is one atomic transaction, so a
// crash or a power cut leaves the file as it was before the write or after it (power loss may roll
// back the last few commits, never tear one). FULL would add an fsync to every commit for a
// durability a game's saved values do not need.
//
// Statements are prepared once per connection and reset (bindings cleared) before each call
// returns, so a call leaves nothing running. Failures of the library, a refused table name and text
// that does not parse as the asked type are thrown as SQLiteError.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <unordered_set>

struct sqlite3;
struct sqlite3_stmt;

namespace SQLiteExtension {

class SQLiteError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class SQLite {
 public:
  static constexpr const char* kDatabaseFile = "data.db";

  // The store of the running engine's persistent data directory, opened on first use.
  static SQLite& Instance();
  // The same store, shared with holders that keep it (scripts).
  static std::shared_ptr<SQLite> SharedInstance();

  // Opens (creating when missing) the database at `databasePath`.
  explicit SQLite(std::string databasePath);
  ~SQLite();
  SQLite(const SQLite&) = delete;
  SQLite& operator=(const SQLite&) = delete;

  void Open();
  void CloseDB();
  bool isOpen() const { return db_ != nullptr; }
  const std::string& databasePath() const { return path_; }

  void CreateTable(const std::string& tableName);
  // Every row goes; the table stays.
  void DeleteTable(const std::string& tableName);
  bool ContainKey(const std::string& tableName, const std::string& key);
  void Delete(const std::string& tableName, const std::string& key);

  void SetValue(const std::string& tableName, const std::string& key, const std::string& value);
  void SetValue(const std::string& tableName, const std::string& key, const char* value);
  void SetValue(const std::string& tableName, const std::string& key, int value);
  void SetValue(const std::string& tableName, const std::string& key, bool value);
  void SetValue(const std::string& tableName, const std::string& key, float value);
  void SetValue(const std::string& tableName, const std::string& key, double value);
  void SetValue(const std::string& tableName, const std::string& key, std::int64_t value);
  // Stores SQL NULL: what a script passing no value writes.
  void SetNull(const std::string& tableName, const std::string& key);

  // nullopt for a stored NULL (logged) or a vanished row.
  std::optional<std::string> GetValue(const std::string& tableName, const std::string& key,
                                      const std::string& defaultValue);
  std::optional<std::string> GetValue(const std::string& tableName, const std::string& key,
                                      const char* defaultValue);
  int GetValue(const std::string& tableName, const std::string& key, int defaultValue);
  bool GetValue(const std::string& tableName, const std::string& key, bool defaultValue);
  float GetValue(const std::string& tableName, const std::string& key, float defaultValue);
  double GetValue(const std::string& tableName, const std::string& key, double defaultValue);
  std::int64_t GetValue(const std::string& tableName, const std::string& key, std::int64_t defaultValue);

  // The statement text's form of a table name: the name quoted as an identifier, once it has passed
  // the plain-identifier check (SQLiteError otherwise).
  static std::string QuotedTableName(const std::string& tableName);

  // The text forms of typed values.
  static std::string ToText(bool value) { return value ? "1" : "0"; }
  static std::string ToText(double value);
  static std::string ToText(float value);
  static std::string ToText(std::int64_t value);

 private:
  class Statement;

  // What this connection knows of a table it has created or found: the two statements of a save,
  // and the keys it has written, which only choose the statement a save tries first.
  struct TableState {
    sqlite3_stmt* update = nullptr;
    sqlite3_stmt* insertIfAbsent = nullptr;
    std::unordered_set<std::string> written;
  };

  TableState& EnsureTable(const std::string& tableName);
  sqlite3_stmt* Prepare(const std::string& sql);
  void SetText(const std::string& tableName, const std::string& key, const std::string* value);
  std::string RequireText(const std::string& tableName, const std::string& key,
                          const std::string& defaultValue, const char* typeName);
  [[noreturn]] void Fail(const std::string& what) const;
  void Exec(const std::string& sql);
  void FinalizeAll();

  std::string path_;
  sqlite3* db_ = nullptr;
  std::map<std::string, sqlite3_stmt*> statements_;  // by SQL text
  std::map<std::string, TableState, std::less<>> tables_;  // created (or found) on this connection
};

}  // namespace SQLiteExtension
