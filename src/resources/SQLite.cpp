/*
 * Keeps text values by key in named tables of one SQLite database, and turns numbers and booleans
 * into that text and back. A table call goes through EnsureTable, which sets the table up when its
 * name is first met, then through Prepare, which hands out a cached statement for a Statement
 * guard to reset. Typed setters funnel into SetText, and typed getters read text through the
 * optional-string GetValue. The connection, the statement cache and the per-table state end
 * together in CloseDB, after which table calls throw until Open runs again.
 */
#include "resources/SQLite.h"

#include <fmt/format.h>
#include <sqlite3.h>

#include <cctype>
#include <charconv>
#include <cstdlib>
#include <cmath>
#include <system_error>

#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"

namespace SQLiteExtension {

namespace {

std::shared_ptr<SQLite>& instanceSlot() {
  static std::shared_ptr<SQLite> instance;
  return instance;
}

std::string CurrentDatabasePath() {
  engine::Engine* engine = engine::Engine::Current();
  std::string root = engine ? engine->application().paths().persistentDataPath() : std::string();
  return root + "/" + SQLite::kDatabaseFile;
}

// Decides which names may be pasted into SQL text, where an identifier cannot be a bound
// parameter. Lengths 1 to 128 pass; "save_1" is accepted, while "1save", "my-save" and "SQLite_x"
// are not.
bool IsPlainIdentifier(const std::string& name) {
  if (name.empty() || name.size() > 128) return false;
  if (std::isdigit(static_cast<unsigned char>(name[0]))) return false;
  for (char c : name) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    if (!ok) return false;
  }
  // SQLite keeps names starting "sqlite_" for itself.
  std::string prefix = name.substr(0, 7);
  for (char& c : prefix) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return prefix != "sqlite_";
}

template <class T>
T ParseNumber(const std::string& text, const char* typeName, const std::string& table,
              const std::string& key) {
  T value{};
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // Both tests are needed. For an int, "3000000000" sets ec to out of range, while "12abc" and
  // "1.5" convert their leading digits without an error and leave ptr short of the end. Empty text
  // fails through ec.
  if (ec != std::errc() || ptr != end)
    throw SQLiteError(fmt::format("SQLite: the value of key {} in table {} is {}, not a {}",
                                  engine::QuoteForLog(key), table, engine::QuoteForLog(text), typeName));
  return value;
}

}  // namespace

// Resets the statement (and clears its bindings) on every way out, so a call leaves nothing open.
class SQLite::Statement {
 public:
  explicit Statement(sqlite3_stmt* s) : s_(s) {}
  // Clearing matters as much as the reset: text is bound with SQLITE_STATIC, so the statement
  // holds pointers into the caller's strings, which may be gone before it is next used.
  ~Statement() {
    sqlite3_reset(s_);
    sqlite3_clear_bindings(s_);
  }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  sqlite3_stmt* get() const { return s_; }

 private:
  sqlite3_stmt* s_;
};

SQLite& SQLite::Instance() {
  std::shared_ptr<SQLite>& instance = instanceSlot();
  // One store per persistent data directory: a process has one, a test run may start several.
  std::string path = CurrentDatabasePath();
  // The new store is built before the slot is assigned, so if opening throws, the slot keeps what
  // it held. A replaced store lives on while a SharedInstance holder still has it.
  if (!instance || instance->path_ != path) instance = std::make_shared<SQLite>(path);
  return *instance;
}

std::shared_ptr<SQLite> SQLite::SharedInstance() {
  Instance();
  return instanceSlot();
}

SQLite::SQLite(std::string databasePath) : path_(std::move(databasePath)) { Open(); }

SQLite::~SQLite() { CloseDB(); }

void SQLite::Open() {
  if (db_) return;
  engine::Log::Info("SQLite>>> open db" + path_);
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(path_.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) {
    std::string message = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    sqlite3_close(db);
    throw SQLiteError(fmt::format("SQLite: cannot open {}: {}", path_, message));
  }
  db_ = db;
  // Open runs inside the constructor too, and a constructor that throws gets no destructor call,
  // so the handle has to be closed here.
  try {
    Exec("PRAGMA journal_mode=WAL;");
    Exec("PRAGMA synchronous=NORMAL;");
  } catch (...) {
    CloseDB();
    throw;
  }
}

void SQLite::CloseDB() {
  if (!db_) return;
  // Must come first: sqlite3_close refuses with SQLITE_BUSY while prepared statements remain, and
  // the connection would stay open.
  FinalizeAll();
  sqlite3_close(db_);
  db_ = nullptr;
  // Each TableState holds raw pointers to statements that were just finalized, so it cannot
  // outlive them.
  tables_.clear();
}

void SQLite::FinalizeAll() {
  for (auto& [sql, stmt] : statements_) sqlite3_finalize(stmt);
  statements_.clear();
}

// Takes the message from the connection, so it must run before another SQLite call replaces it.
// Statement guards reset during unwinding, after the text is built.
void SQLite::Fail(const std::string& what) const {
  throw SQLiteError(
      fmt::format("SQLite: {}: {}", what, db_ ? sqlite3_errmsg(db_) : "the database is closed"));
}

void SQLite::Exec(const std::string& sql) {
  if (!db_) Fail("cannot run a statement");
  char* error = nullptr;
  if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
    std::string message = error ? error : "unknown error";
    sqlite3_free(error);
    throw SQLiteError(fmt::format("SQLite: {} failed: {}", sql, message));
  }
}

// The cache owns the result, so callers reset it through Statement and must not finalize it. The
// same SQL text gives the same pointer, so two guards on one text must not overlap.
sqlite3_stmt* SQLite::Prepare(const std::string& sql) {
  if (!db_) Fail("cannot prepare a statement");
  if (auto it = statements_.find(sql); it != statements_.end()) return it->second;
  sqlite3_stmt* stmt = nullptr;
  const char* tail = nullptr;
  if (sqlite3_prepare_v3(db_, sql.c_str(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT, &stmt,
                         &tail) != SQLITE_OK)
    Fail("cannot prepare " + sql);
  // One statement per text: anything after it would never run, so it is refused outright.
  if (tail && *tail && std::string(tail).find_first_not_of(" \t\r\n;") != std::string::npos) {
    // The cache does not hold it yet, so it is released here. "SELECT 1;" passes, "SELECT 1;
    // SELECT 2" does not.
    sqlite3_finalize(stmt);
    throw SQLiteError("SQLite: more than one statement in " + sql);
  }
  statements_.emplace(sql, stmt);
  return stmt;
}

std::string SQLite::QuotedTableName(const std::string& tableName) {
  if (!IsPlainIdentifier(tableName))
    throw SQLiteError(fmt::format(
        "SQLite: table name {} refused: use letters, digits and _ only, not starting with a digit or sqlite_",
        engine::QuoteForLog(tableName)));
  // The check has ruled out a quote inside the name. Quoting lets keywords such as "order" name a
  // table.
  return "\"" + tableName + "\"";
}

// An entry joins tables_ after both the table and its index are in place, so a failure is retried
// on the next call, and a name found there has already passed the identifier check. std::map keeps
// the returned reference valid while other tables are added.
SQLite::TableState& SQLite::EnsureTable(const std::string& tableName) {
  if (auto known = tables_.find(tableName); known != tables_.end() && db_) return known->second;
  std::string table = QuotedTableName(tableName);
  if (!db_) Fail("cannot use table " + tableName);
  Statement create(
      Prepare("CREATE TABLE IF NOT EXISTS " + table + " (id INTEGER PRIMARY KEY, key TEXT, value TEXT);"));
  if (sqlite3_step(create.get()) != SQLITE_DONE) Fail("cannot create table " + tableName);
  // Lookups by key stay fast as a table grows. The name holds "$", which no table name may, so it
  // never meets a script's table.
  Statement index(Prepare("CREATE INDEX IF NOT EXISTS \"" + tableName + "$key\" ON " + table + " (key);"));
  if (sqlite3_step(index.get()) != SQLITE_DONE) Fail("cannot index table " + tableName);
  return tables_[tableName];
}

void SQLite::CreateTable(const std::string& tableName) {
  // Forgetting the table makes EnsureTable run its CREATE statements again instead of returning
  // early. Existing rows stay, because of IF NOT EXISTS.
  tables_.erase(tableName);
  EnsureTable(tableName);
}

void SQLite::DeleteTable(const std::string& tableName) {
  TableState& state = EnsureTable(tableName);
  Statement del(Prepare("DELETE FROM " + QuotedTableName(tableName)));
  if (sqlite3_step(del.get()) != SQLITE_DONE) Fail("cannot empty table " + tableName);
  state.written.clear();
}

bool SQLite::ContainKey(const std::string& tableName, const std::string& key) {
  EnsureTable(tableName);
  Statement count(Prepare("SELECT COUNT(id) as c FROM " + QuotedTableName(tableName) + " WHERE key = ?"));
  // SQLite does not copy a SQLITE_STATIC text; the caller's key outlives the guard, so the pointer
  // holds. An empty key binds as empty text, not NULL, as data() is not null.
  sqlite3_bind_text(count.get(), 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
  if (sqlite3_step(count.get()) != SQLITE_ROW) Fail("cannot look up a key in " + tableName);
  return sqlite3_column_int64(count.get(), 0) > 0;
}

void SQLite::Delete(const std::string& tableName, const std::string& key) {
  TableState& state = EnsureTable(tableName);
  Statement del(Prepare("DELETE FROM " + QuotedTableName(tableName) + " WHERE key=?"));
  sqlite3_bind_text(del.get(), 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
  if (sqlite3_step(del.get()) != SQLITE_DONE) Fail("cannot delete a key from " + tableName);
  state.written.erase(key);
}

void SQLite::SetText(const std::string& tableName, const std::string& key, const std::string* value) {
  TableState& state = EnsureTable(tableName);
  // The stored tables have no unique key column to upsert on, and adding one could refuse old
  // files. So a save is an UPDATE or an INSERT of a key no row holds, each one statement; the
  // other runs only when the first touched nothing. A key this connection wrote is most likely
  // still there, any other most likely new, so the common save, either way, is one statement.
  if (!state.update) {
    const std::string table = QuotedTableName(tableName);
    // Numbered parameters give both texts the value as 1 and the key as 2, so run can bind either
    // one the same way.
    state.update = Prepare("UPDATE " + table + " SET value = ?1 WHERE key = ?2");
    state.insertIfAbsent = Prepare("INSERT INTO " + table + " (key, value) SELECT ?2, ?1 WHERE NOT EXISTS (SELECT 1 FROM " +
                                   table + " WHERE key = ?2)");
  }
  auto run = [&](sqlite3_stmt* stmt) {
    Statement statement(stmt);
    if (value)
      sqlite3_bind_text(stmt, 1, value->data(), static_cast<int>(value->size()), SQLITE_STATIC);
    else
      sqlite3_bind_null(stmt, 1);
    sqlite3_bind_text(stmt, 2, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    if (sqlite3_step(stmt) != SQLITE_DONE) Fail("cannot write a value to " + tableName);
    // An insert stopped by its NOT EXISTS still ends in SQLITE_DONE, so the row count is what
    // tells whether it wrote.
    return sqlite3_changes(db_) > 0;
  };
  const bool written = state.written.count(key) > 0;
  // Saving a new "gold" inserts one row and stops; saving it again updates one row and stops. If
  // an earlier run left the row, the insert touches 0 rows and the update follows. If another
  // connection deleted it, the update touches 0 and the insert follows.
  sqlite3_stmt* first = written ? state.update : state.insertIfAbsent;
  sqlite3_stmt* second = written ? state.insertIfAbsent : state.update;
  if (!run(first)) run(second);
  state.written.insert(key);
}

void SQLite::SetValue(const std::string& tableName, const std::string& key, const std::string& value) {
  SetText(tableName, key, &value);
}
// Without this overload a string literal would pick the bool one, since pointer to bool is a
// built-in conversion and beats building a std::string.
void SQLite::SetValue(const std::string& tableName, const std::string& key, const char* value) {
  if (!value) return SetNull(tableName, key);
  std::string text(value);
  SetText(tableName, key, &text);
}
void SQLite::SetValue(const std::string& tableName, const std::string& key, int value) {
  SetValue(tableName, key, ToText(static_cast<std::int64_t>(value)));
}
void SQLite::SetValue(const std::string& tableName, const std::string& key, bool value) {
  SetValue(tableName, key, ToText(value));
}
void SQLite::SetValue(const std::string& tableName, const std::string& key, float value) {
  SetValue(tableName, key, ToText(value));
}
void SQLite::SetValue(const std::string& tableName, const std::string& key, double value) {
  SetValue(tableName, key, ToText(value));
}
void SQLite::SetValue(const std::string& tableName, const std::string& key, std::int64_t value) {
  SetValue(tableName, key, ToText(value));
}
void SQLite::SetNull(const std::string& tableName, const std::string& key) {
  SetText(tableName, key, nullptr);
}

std::optional<std::string> SQLite::GetValue(const std::string& tableName, const std::string& key,
                                            const std::string& defaultValue) {
  EnsureTable(tableName);
  // One lookup: no row is a missing key (the default), as a count first would tell.
  Statement select(Prepare("SELECT value FROM " + QuotedTableName(tableName) + " WHERE key = ?"));
  sqlite3_bind_text(select.get(), 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
  int rc = sqlite3_step(select.get());
  if (rc == SQLITE_DONE) return defaultValue;
  if (rc != SQLITE_ROW) Fail("cannot read a value from " + tableName);
  if (sqlite3_column_type(select.get(), 0) == SQLITE_NULL) {
    engine::Log::Error("SQLITE>>" + tableName + "   Key:" + key + "   是Null数据");
    return std::nullopt;
  }
  // Text is asked for before its size, since the first call may convert the value and change its
  // byte count. The copy is made before the guard's reset invalidates the pointer, and keeps
  // embedded zero bytes.
  const unsigned char* text = sqlite3_column_text(select.get(), 0);
  int length = sqlite3_column_bytes(select.get(), 0);
  return std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(length));
}

std::optional<std::string> SQLite::GetValue(const std::string& tableName, const std::string& key,
                                            const char* defaultValue) {
  return GetValue(tableName, key, std::string(defaultValue ? defaultValue : ""));
}

std::string SQLite::RequireText(const std::string& tableName, const std::string& key,
                                const std::string& defaultValue, const char* typeName) {
  std::optional<std::string> text = GetValue(tableName, key, defaultValue);
  if (!text)
    throw SQLiteError(fmt::format("SQLite: the value of key {} in table {} is NULL, not a {}",
                                  engine::QuoteForLog(key), tableName, typeName));
  return std::move(*text);
}

int SQLite::GetValue(const std::string& tableName, const std::string& key, int defaultValue) {
  // The default travels as text and is parsed back like a stored value: 7 becomes "7", then 7. A
  // stored "1.5" throws here.
  std::string text = RequireText(tableName, key, ToText(static_cast<std::int64_t>(defaultValue)), "int");
  return ParseNumber<int>(text, "int", tableName, key);
}
bool SQLite::GetValue(const std::string& tableName, const std::string& key, bool defaultValue) {
  // Compares exact text: "1" is true, while "0", "true" and a stored NULL are false. Unlike the
  // number getters, it does not throw on unfit text.
  return GetValue(tableName, key, ToText(defaultValue)) == std::optional<std::string>("1");
}
float SQLite::GetValue(const std::string& tableName, const std::string& key, float defaultValue) {
  return ParseNumber<float>(RequireText(tableName, key, ToText(defaultValue), "float"), "float", tableName,
                            key);
}
double SQLite::GetValue(const std::string& tableName, const std::string& key, double defaultValue) {
  return ParseNumber<double>(RequireText(tableName, key, ToText(defaultValue), "double"), "double", tableName,
                             key);
}
std::int64_t SQLite::GetValue(const std::string& tableName, const std::string& key,
                              std::int64_t defaultValue) {
  return ParseNumber<std::int64_t>(RequireText(tableName, key, ToText(defaultValue), "64-bit integer"),
                                   "64-bit integer", tableName, key);
}

std::string SQLite::ToText(double value) { return fmt::format("{}", value); }
// Kept apart from the double form: 0.1f widened to double would be stored as "0.10000000149011612"
// instead of "0.1".
std::string SQLite::ToText(float value) { return fmt::format("{}", value); }
std::string SQLite::ToText(std::int64_t value) { return fmt::format("{}", value); }

}  // namespace SQLiteExtension
