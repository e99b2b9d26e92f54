/*
 * Checks the key-value store from two sides: through its own calls, and through a separate raw
 * connection that shows what reached the database file. The store tests work on files in the
 * fixture's temporary folder, and most compare an answer of the store with a query by RawDb. They
 * cover text storage and typed reads, one row per key with two writers, stored nulls, refused
 * table names, closing and reopening, and a writer killed in mid-stream. The last fixture drives
 * the store from Lua, after pointing the application's paths at its own temporary folder.
 */
#include "resources/SQLite.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "engine/core/Log.h"
#include "support/EngineFixture.h"
#include "support/ScriptFixture.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace {

using SQLiteExtension::SQLite;
using SQLiteExtension::SQLiteError;

// Reads the file with a connection of its own, as a later run of the game would.
class RawDb {
 public:
  explicit RawDb(const std::string& path) { sqlite3_open(path.c_str(), &db_); }
  ~RawDb() { sqlite3_close(db_); }
  std::string one(const std::string& sql) {
    sqlite3_stmt* s = nullptr;
    std::string out = "<error>";
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &s, nullptr) == SQLITE_OK) {
      int rc = sqlite3_step(s);
      // The type is asked first because sqlite3_column_text returns a null pointer for NULL, from
      // which no std::string can be built.
      if (rc == SQLITE_ROW)
        out = sqlite3_column_type(s, 0) == SQLITE_NULL
                  ? "<null>"
                  : reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
      else if (rc == SQLITE_DONE)
        out = "<none>";
    }
    // The text is already copied into out, as SQLite's pointer dies with the statement. Finalizing
    // also ends the read, so the next query sees newer commits. After a failed prepare s is null,
    // which sqlite3_finalize accepts.
    sqlite3_finalize(s);
    return out;
  }

 private:
  sqlite3* db_ = nullptr;
};

class SQLiteTest : public ::testing::Test {
 protected:
  std::string dbPath() const { return dir.path("data.db"); }
  // As a fixture member it outlives the locals of a test body, so stores and raw connections close
  // before it is destroyed.
  testing_support::TempDir dir;
};

TEST_F(SQLiteTest, TypedValuesAreStoredAsTextAndReadBackByTheDefaultsType) {
  SQLite store(dbPath());
  // A table never used: created on the read, which answers the default.
  EXPECT_EQ(store.GetValue("fresh", "k", std::string("dflt")), std::optional<std::string>("dflt"));
  EXPECT_EQ(RawDb(dbPath()).one("SELECT name FROM sqlite_master WHERE type='table' AND name='fresh'"),
            "fresh");

  store.SetValue("t", "flag", true);
  store.SetValue("t", "off", false);
  store.SetValue("t", "n", 5);
  // 0.1 has no exact binary form, so this checks both that the short text "0.1" is written and
  // that it parses back to the same double.
  store.SetValue("t", "x", 0.1);
  store.SetValue("t", "f", 2.5f);
  // 2^60 does not fit in 32 bits, so a narrowing on the way in or out would change it.
  store.SetValue("t", "big", std::int64_t{1} << 60);
  RawDb raw(dbPath());
  struct Case {
    const char* key;
    const char* text;
  };
  for (const Case& c : {Case{"flag", "1"}, Case{"off", "0"}, Case{"n", "5"}, Case{"x", "0.1"},
                        Case{"f", "2.5"}, Case{"big", "1152921504606846976"}}) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(raw.one(std::string("SELECT value FROM t WHERE key='") + c.key + "'"), c.text);
  }
  EXPECT_EQ(store.GetValue("t", "flag", 0), 1);  // a boolean read with a numeric default
  // The stored text "1" carries no type: the same row reads as the number 1 with the default 0 and
  // as true with the default false.
  EXPECT_TRUE(store.GetValue("t", "flag", false));
  // The row holds "5" and the default is true, yet the answer is false: the default stands in for
  // a missing key, not for text that is no boolean.
  EXPECT_FALSE(store.GetValue("t", "n", true));  // only "1" is true
  EXPECT_DOUBLE_EQ(store.GetValue("t", "x", 0.0), 0.1);
  EXPECT_FLOAT_EQ(store.GetValue("t", "f", 0.0f), 2.5f);
  EXPECT_EQ(store.GetValue("t", "big", std::int64_t{0}), std::int64_t{1} << 60);
  EXPECT_EQ(store.GetValue("t", "missing", 7), 7);
}

TEST_F(SQLiteTest, ANewValueReplacesTheOldInOneRow) {
  SQLite store(dbPath());
  store.SetValue("t", "k", "x");
  store.SetValue("t", "k", 5.0);
  EXPECT_EQ(RawDb(dbPath()).one("SELECT COUNT(*) FROM t WHERE key='k'"), "1");
  // The double 5.0 is written as "5", without a decimal part, and still reads back as a number
  // below.
  EXPECT_EQ(store.GetValue("t", "k", std::string()), std::optional<std::string>("5"));
  EXPECT_DOUBLE_EQ(store.GetValue("t", "k", 0.0), 5.0);
  store.SetValue("t", "k", "x");
  EXPECT_THROW(store.GetValue("t", "k", 0.0), SQLiteError);  // "x" is no number

  store.Delete("t", "k");
  EXPECT_FALSE(store.ContainKey("t", "k"));
  store.SetValue("t", "a", "1");
  store.SetValue("t", "b", "2");
  // Unlike Delete, which takes one key, this empties the whole table: "a" and "b" both go, while
  // the table's entry in sqlite_master remains.
  store.DeleteTable("t");
  EXPECT_FALSE(store.ContainKey("t", "a"));
  EXPECT_EQ(RawDb(dbPath()).one("SELECT name FROM sqlite_master WHERE name='t'"), "t");  // the table stays
}

// A save tries first the statement that most likely suits the key (an UPDATE for a key this
// connection wrote, an insert of an absent key otherwise); a guess proved wrong by another
// connection must still leave exactly one row with the newest value.
TEST_F(SQLiteTest, ASaveLeavesOneRowWithTheNewValueWhateverAnotherConnectionDidToTheKey) {
  struct Case {
    const char* name;
    void (*before)(SQLite& mine, SQLite& other);  // what happens to key "k" before `mine` saves it
    const char* rows;                             // rows of "k" before the save
  };
  // The lambdas capture nothing, so they convert to the plain function pointer in Case; that is
  // why both stores are passed in as arguments.
  const Case cases[] = {
      {"new to both", [](SQLite&, SQLite&) {}, "0"},
      {"written by the other only", [](SQLite&, SQLite& other) { other.SetValue("t", "k", "theirs"); }, "1"},
      {"written here, deleted by the other",
       [](SQLite& mine, SQLite& other) {
         // Having written the key, `mine` will try an UPDATE first. After the other connection's
         // delete that touches no row, so the save must go on to insert.
         mine.SetValue("t", "k", "mine");
         other.Delete("t", "k");
       },
       "0"},
      {"written here, table emptied by the other",
       [](SQLite& mine, SQLite& other) {
         mine.SetValue("t", "k", "mine");
         other.DeleteTable("t");
       },
       "0"},
      {"written here, deleted here",
       [](SQLite& mine, SQLite&) {
         mine.SetValue("t", "k", "mine");
         mine.Delete("t", "k");
       },
       "0"},
      {"written here, then by the other",
       [](SQLite& mine, SQLite& other) {
         mine.SetValue("t", "k", "mine");
         other.SetValue("t", "k", "theirs");
       },
       "1"},
  };
  int number = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets a file of its own, case1.db to case6.db, because a row left by one case would
    // spoil the row count of the next.
    const std::string path = dir.path("case" + std::to_string(++number) + ".db");
    SQLite mine(path), other(path);
    // The check also brings the table into being. In "new to both" nothing else does so before the
    // raw count, which would then answer "<error>" instead of "0".
    EXPECT_FALSE(mine.ContainKey("t", "k"));  // both know the table from here on
    EXPECT_FALSE(other.ContainKey("t", "k"));
    c.before(mine, other);
    // Confirms that the case really produced its starting state before the save under test.
    EXPECT_EQ(RawDb(path).one("SELECT COUNT(*) FROM t WHERE key='k'"), c.rows);
    mine.SetValue("t", "k", "newest");
    EXPECT_EQ(RawDb(path).one("SELECT COUNT(*) FROM t WHERE key='k'"), "1");
    EXPECT_EQ(other.GetValue("t", "k", std::string()), std::optional<std::string>("newest"));
    // By now `mine` has written the key in every case, so this second save takes the UPDATE path.
    mine.SetValue("t", "k", "again");
    EXPECT_EQ(RawDb(path).one("SELECT value FROM t WHERE key='k'"), "again");
    mine.CloseDB();
    other.CloseDB();
  }
}

TEST_F(SQLiteTest, AStoredNullReadsAsNoneWithAnErrorLine) {
  SQLite store(dbPath());
  engine::LogCapture log;
  // A null is a stored row, so the key counts as present. A string read can answer nullopt for it,
  // but a numeric read has no such value to return and throws.
  store.SetNull("t", "k");
  EXPECT_TRUE(store.ContainKey("t", "k"));
  EXPECT_EQ(store.GetValue("t", "k", std::string("d")), std::nullopt);
  EXPECT_TRUE(log.containsAt(engine::LogLevel::Error, "SQLITE>>t   Key:k   是Null数据"));
  EXPECT_THROW(store.GetValue("t", "k", 0), SQLiteError);
}

TEST_F(SQLiteTest, HostileTableNamesAreRefusedAndRunNothing) {
  {
    SQLite store(dbPath());
    store.SetValue("victim", "k", "kept");
    // The list covers separators, quotes, spaces, a leading digit, the prefix SQLite reserves for
    // itself in either letter case, an empty name, and characters outside plain ASCII letters,
    // digits and underscore.
    const char* hostile[] = {
        "victim; DROP TABLE victim; --",
        "x\" (id INTEGER); DROP TABLE victim; --",
        "two words",
        "a'b",
        "1abc",
        "sqlite_master",
        "SQLITE_x",
        "",
        "t$key",
        "naïve",
    };
    // SQL cannot bind a table name as a parameter, so every call that takes one has to check it
    // before building its statement.
    for (const char* name : hostile) {
      SCOPED_TRACE(name);
      EXPECT_THROW(store.SetValue(name, "k", "v"), SQLiteError);
      EXPECT_THROW(store.GetValue(name, "k", std::string()), SQLiteError);
      EXPECT_THROW(store.ContainKey(name, "k"), SQLiteError);
      EXPECT_THROW(store.DeleteTable(name), SQLiteError);
      EXPECT_THROW(store.Delete(name, "k"), SQLiteError);
      EXPECT_THROW(store.CreateTable(name), SQLiteError);
    }
    try {
      store.CreateTable("a b");
    } catch (const SQLiteError& e) {
      EXPECT_NE(std::string(e.what()).find("\"a b\""), std::string::npos) << e.what();
    }
    // Keys and values are bound, however they look.
    store.SetValue("victim", "'; DROP TABLE victim; --", "\"); DELETE FROM victim; --");
    EXPECT_EQ(store.GetValue("victim", "'; DROP TABLE victim; --", std::string()),
              std::optional<std::string>("\"); DELETE FROM victim; --"));
    // A keyword is a plain identifier and is kept under its exact name.
    store.SetValue("order", "k", "v");
    EXPECT_EQ(store.GetValue("order", "k", std::string()), std::optional<std::string>("v"));
  }
  RawDb raw(dbPath());
  EXPECT_EQ(raw.one("SELECT value FROM victim WHERE key='k'"), "kept");
  // A count of two also proves that no refused name left a table behind.
  EXPECT_EQ(raw.one("SELECT COUNT(*) FROM sqlite_master WHERE type='table'"), "2");  // victim and "order"
}

TEST_F(SQLiteTest, ClosedDatabaseFailsUntilOpenedAgain) {
  SQLite store(dbPath());
  store.SetValue("t", "k", "v");
  store.CloseDB();
  EXPECT_THROW(store.GetValue("t", "k", std::string()), SQLiteError);
  EXPECT_THROW(store.SetValue("t", "k", "w"), SQLiteError);
  store.Open();
  // The value is the one from before the close, so the refused write of "w" left no trace.
  EXPECT_EQ(store.GetValue("t", "k", std::string()), std::optional<std::string>("v"));
}

TEST_F(SQLiteTest, WritesAreAtomicAcrossAKilledProcess) {
  { SQLite(dbPath()).SetValue("t", "k", 0); }
  RawDb settings(dbPath());
  // WAL mode is recorded in the file itself, which is why a connection that never set it can see
  // it.
  EXPECT_EQ(settings.one("PRAGMA journal_mode"), "wal");
  // The writer is killed at a random moment in a stream of writes; what it leaves must be whole.
  for (int round = 0; round < 3; ++round) {
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      SQLite store(dbPath());
      // The loop has no exit, so the child never returns into the test runner; only the kill ends
      // it.
      for (int i = 1;; ++i) {
        store.SetValue("t", "k", i);
        // Fifty more keys with texts of 0 to 999 characters keep rows changing size. For i = 1234
        // this writes 234 characters under "k34".
        store.SetValue("t", "k" + std::to_string(i % 50), std::string(i % 1000, 'x'));
      }
    }
    // The rounds wait 30, 50 and 70 ms, so the kill lands at different points of the stream.
    std::this_thread::sleep_for(std::chrono::milliseconds(30 + 20 * round));
    kill(child, SIGKILL);
    int status = 0;
    // Waiting reaps the child and makes sure that no writer is left before the file is opened
    // again.
    waitpid(child, &status, 0);
    SQLite store(dbPath());
    // The row written before the first round guarantees a value of at least 0, even if the child
    // died before its first write; -1 would mean that the key was lost.
    EXPECT_GE(store.GetValue("t", "k", -1), 0);
    EXPECT_EQ(RawDb(dbPath()).one("PRAGMA integrity_check"), "ok");
    EXPECT_EQ(RawDb(dbPath()).one("SELECT COUNT(*) FROM t WHERE key='k'"), "1");
  }
}

class SQLiteLuaTest : public testing_support::ScriptTest<> {
 protected:
  void SetUp() override {
    // Set before the base SetUp so that everything it starts already sees the temporary folders.
    // The script's store then lands in data.db under the persistent path, where the test looks for
    // it.
    engine().application().paths().Set({.packageFolder = dir.path("pkg"),
                                        .persistentDataPath = dir.root(),
                                        .temporaryCachePath = dir.path("cache"),
                                        .dataFolder = dir.path("data")});
    ScriptTest::SetUp();
  }
  testing_support::TempDir dir;
};

TEST_F(SQLiteLuaTest, ScriptsChooseTheVariantByTheValuesType) {
  // The script saves "empty" without a value, which stores a null: its read gives nil rather than
  // the default "d", whereas the absent key "none" gives its default 42. Adding 1 to "stars" shows
  // that Lua got a number, not the text "3".
  auto out = lua.DoString(R"(
    local db = SQLiteExtension.SQLite.Instance
    db:SetValue("save", "name", "Mia")
    db:SetValue("save", "stars", 3)
    db:SetValue("save", "music", true)
    db:SetValue("save", "ratio", 0.25)
    db:SetValue("save", "empty")
    return db:GetValue("save", "name", ""), db:GetValue("save", "stars", 0) + 1, db:GetValue("save", "music", false),
           db:GetValue("save", "music", 0), db:GetValue("save", "ratio", 0), db:GetValue("save", "empty", "d"),
           db:GetValue("save", "none", 42), db:ContainKey("save", "stars")
  )");
  ASSERT_EQ(out.size(), 8u);
  EXPECT_EQ(out[0], engine::Value("Mia"));
  EXPECT_EQ(out[1].asInt(), 4);
  EXPECT_EQ(out[2], engine::Value(true));
  EXPECT_EQ(out[3].asInt(), 1);
  EXPECT_DOUBLE_EQ(*out[4].get<double>(), 0.25);
  EXPECT_TRUE(out[5].isNil());
  EXPECT_EQ(out[6].asInt(), 42);
  EXPECT_EQ(out[7], engine::Value(true));
  EXPECT_EQ(RawDb(dir.path("data.db")).one("SELECT value FROM save WHERE key='stars'"), "3");
  EXPECT_THROW(lua.DoString("SQLiteExtension.SQLite.Instance:SetValue('a;b', 'k', 'v')"), std::exception);
}

}  // namespace
