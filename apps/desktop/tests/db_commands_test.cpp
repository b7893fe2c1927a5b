#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "db/commands.hpp"
#include "db/key_file.hpp"
#include "db/open_database.hpp"
#include "db/paths.hpp"
#include "db_test_support.hpp"

namespace tallowind::db {
namespace {

using namespace testing;
using json = nlohmann::json;

class CommandsTest : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    app_ = root_ / "app";
  }
  void init(const std::optional<std::string>& dir = std::nullopt) {
    auto r = db_init(app_, state_, dir);
    ASSERT_TRUE(r.ok()) << r.error();
  }
  // Every reading query also runs through db_query_text, the form the bridge sends: it must
  // give the same rows as JSON text, or the same error.
  static bool reads(const std::string& sql) { return sql.rfind("SELECT", 0) == 0; }
  json query(const std::string& sql, json params = json::array()) {
    auto r = db_query(state_, sql, params);
    EXPECT_TRUE(r.ok()) << sql << ": " << r.error();
    if (!reads(sql)) return r.ok() ? r.value() : json();
    auto text = db_query_text(state_, sql, params);
    EXPECT_TRUE(text.ok()) << sql << ": " << text.error();
    if (r.ok() && text.ok()) EXPECT_EQ(json::parse(text.value()), r.value()) << sql;
    return r.ok() ? r.value() : json();
  }
  std::string query_error(const std::string& sql, json params = json::array()) {
    auto r = db_query(state_, sql, params);
    if (!reads(sql)) return r.ok() ? "<no error>" : r.error();
    auto text = db_query_text(state_, sql, params);
    EXPECT_EQ(text.ok() ? "<no error>" : text.error(), r.ok() ? "<no error>" : r.error()) << sql;
    return r.ok() ? "<no error>" : r.error();
  }
  void exec(const std::string& sql, json params = json::array()) {
    auto r = db_execute(state_, sql, params);
    EXPECT_TRUE(r.ok()) << sql << ": " << r.error();
  }
  std::string exec_error(const std::string& sql, json params = json::array()) {
    auto r = db_execute(state_, sql, params);
    return r.ok() ? "<no error>" : r.error();
  }
  fs::path app_;
  DbState state_;
};

TEST_F(CommandsTest, NothingRunsBeforeInit) {
  EXPECT_EQ(query_error("SELECT 1"), kNotInitialized);
  EXPECT_EQ(exec_error("CREATE TABLE t (x)"), kNotInitialized);
  auto b = db_execute_batch(state_, json::array());
  EXPECT_EQ(b.ok() ? "" : b.error(), kNotInitialized);
}

TEST_F(CommandsTest, InitFolderChoices) {
  struct Case {
    std::optional<std::string> dir;
    std::string error;  // empty: opens
  } cases[] = {
      {std::nullopt, ""},
      // A folder there and empty, with no key yet: a start over, made with a new key.
      {(root_ / "custom").string(), ""},
      {(root_ / "." / "dotted").string(), ""},
      {"data", kFolderError},
      {(root_ / "a" / ".." / "b").string(), kFolderError},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dir.value_or("<default>"));
    app_ = root_ / ("app" + std::to_string(n++));
    if (c.dir && c.error.empty()) fs::create_directories(*c.dir);
    auto r = db_init(app_, state_, c.dir);
    EXPECT_EQ(r.ok() ? "" : r.error(), c.error);
    if (r.ok()) {
      EXPECT_EQ(r.value(), c.dir ? std::optional<fs::path>(*c.dir) : std::nullopt) << "answers the custom folder";
      EXPECT_TRUE(fs::exists(database_file(c.dir ? fs::path(*c.dir) : default_data_dir(app_))));
      EXPECT_EQ(state_.open->folder, c.dir ? fs::path(*c.dir) : default_data_dir(app_));
      EXPECT_TRUE(fs::exists(key_file_path(app_)));
    }
  }
  EXPECT_FALSE(fs::exists(root_ / "custom" / ".dbkey")) << "the key stays in the per-app folder";
}

// The custom folder that the user moved the data to goes missing (a drive not connected, the folder
// renamed or deleted): every start refuses it, whether the page names it or has lost its storage,
// and makes nothing, neither there nor in the default folder; once it is back, it opens.
TEST_F(CommandsTest, MissingChosenFolderIsRefusedAndNothingIsMade) {
  const fs::path chosen = root_ / "drive" / "tallowind-data";
  init();
  exec("INSERT INTO sync_state (key, value) VALUES ('where', 'default')");
  fs::create_directories(chosen);
  ASSERT_TRUE(db_relocate(app_, state_, chosen.string()).ok());
  exec("INSERT INTO sync_state (key, value) VALUES ('where', 'chosen') ON CONFLICT (key) DO UPDATE SET value = excluded.value");
  state_.open.reset();
  const std::string stale = read_file(database_file(default_data_dir(app_)));
  const std::string key = read_file(key_file_path(app_));
  fs::rename(root_ / "drive", root_ / "away");

  struct Case {
    const char* name;
    std::optional<std::string> page_dir;  // what the page sends
    bool key_lost;
  } cases[] = {
      {"the page names the folder", chosen.string(), false},
      {"the page lost its storage", std::nullopt, false},
      {"the key file is gone too", chosen.string(), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.key_lost) fs::remove(key_file_path(app_));
    auto r = db_init(app_, state_, c.page_dir);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().rfind(std::string(kFolderMissing) + chosen.string() + " is not there", 0), 0u) << r.error();
    EXPECT_FALSE(state_.open);
    EXPECT_FALSE(fs::exists(root_ / "drive")) << "nothing is made at the folder's path";
    EXPECT_EQ(read_file(database_file(default_data_dir(app_))), stale) << "the default folder's copy is left alone";
    EXPECT_EQ(fs::exists(key_file_path(app_)), !c.key_lost) << "no key is made";
    if (c.key_lost) write_file(key_file_path(app_), key);
  }

  // Back in its place, the folder opens at the next start, with or without the page's word for it.
  fs::rename(root_ / "away", root_ / "drive");
  for (const auto& dir : {std::optional<std::string>{}, std::optional<std::string>{chosen.string()}}) {
    auto r = db_init(app_, state_, dir);
    ASSERT_TRUE(r.ok()) << r.error();
    EXPECT_EQ(r.value(), std::optional<fs::path>(chosen));
    EXPECT_EQ(query("SELECT value FROM sync_state WHERE key = 'where'"), json::parse(R"([["chosen"]])"));
  }
  // Moved back to the default folder, the record goes: a start without a folder opens the default.
  ASSERT_TRUE(db_relocate(app_, state_, std::nullopt).ok());
  state_.open.reset();
  auto r = db_init(app_, state_, std::nullopt);
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_EQ(r.value(), std::nullopt);
  EXPECT_FALSE(fs::exists(chosen_folder_file(app_)));
}

TEST_F(CommandsTest, FailedInitKeepsThePreviousDatabase) {
  init();
  // A second folder holding a database of the same key, made before the table below.
  fs::create_directories(root_ / "other");
  fs::copy_file(database_file(default_data_dir(app_)), database_file(root_ / "other"));
  exec("CREATE TABLE t (x)");
  exec("INSERT INTO t VALUES (?1)", {7});
  write_file(root_ / "file", "x");
  for (const fs::path& bad : {root_ / "file", root_ / "missing", root_ / "empty"}) {
    SCOPED_TRACE(bad.string());
    if (bad.filename() == "empty") fs::create_directories(bad);
    auto r = db_init(app_, state_, bad.string());
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(query("SELECT x FROM t"), json::parse("[[7]]"));
  }
  EXPECT_FALSE(fs::exists(root_ / "missing"));
  EXPECT_TRUE(fs::is_empty(root_ / "empty"));

  // A second init for another folder switches; the first file stays on disk.
  init((root_ / "other").string());
  EXPECT_EQ(query_error("SELECT x FROM t"), "no such table: t");
  EXPECT_TRUE(fs::exists(database_file(default_data_dir(app_))));
}

TEST_F(CommandsTest, KeyLostWhileTheDatabaseExists) {
  init();
  exec("INSERT INTO sync_state (key, value) VALUES ('k', 'v')");
  state_.open.reset();
  const std::string key = read_file(key_file_path(app_));
  fs::remove(key_file_path(app_));
  const std::string before = read_file(database_file(default_data_dir(app_)));
  fs::create_directories(root_ / "fresh");

  for (const auto& dir : {std::optional<std::string>{}, std::optional<std::string>{(root_ / "fresh").string()}}) {
    auto r = db_init(app_, state_, dir);
    ASSERT_FALSE(r.ok());
    EXPECT_NE(r.error().find("database key file is missing"), std::string::npos) << r.error();
    EXPECT_FALSE(fs::exists(key_file_path(app_)));
    EXPECT_EQ(read_file(database_file(default_data_dir(app_))), before);
  }
  EXPECT_TRUE(fs::is_empty(root_ / "fresh"));
  // Restoring the key file brings the data back.
  write_file(key_file_path(app_), key);
  init();
  EXPECT_EQ(query("SELECT value FROM sync_state"), json::parse(R"([["v"]])"));
}

TEST_F(CommandsTest, ValueMapping) {
  init();
  struct Case {
    const char* sql;
    json params;
    json row;  // the single row expected back
  } cases[] = {
      {"SELECT ?1, ?2", {true, false}, {1, 0}},
      {"SELECT ?1, typeof(?1)", {9223372036854775807LL}, {9223372036854775807LL, "integer"}},
      {"SELECT ?1, typeof(?1)", {std::numeric_limits<std::int64_t>::min()},
       {std::numeric_limits<std::int64_t>::min(), "integer"}},
      {"SELECT typeof(?1), ?1 = 9223372036854775808.0", json::parse("[9223372036854775808]"), {"real", 1}},
      {"SELECT typeof(?1)", json::parse("[18446744073709551616]"), {"real"}},
      {"SELECT typeof(?1)", json::parse("[-9223372036854775809]"), {"real"}},
      {"SELECT ?1, typeof(?1), typeof(?2)", json::parse("[1.5, 1e3]"), {1.5, "real", "real"}},
      {"SELECT ?1, typeof(?1)", json::parse(R"([{"b":1,"a":2}])"), {R"({"a":2,"b":1})", "text"}},
      {"SELECT ?1", json::parse(R"([[1, "x", null, {"k": [true]}]])"), {R"([1,"x",null,{"k":[true]}])"}},
      {"SELECT ?1, typeof(?1)", {nullptr}, {nullptr, "null"}},
      {"SELECT ?1, typeof(?1)", {"it's; -- not SQL"}, {"it's; -- not SQL", "text"}},
      // The page's JSON has no NaN or infinity (JSON.stringify writes null); the edges of a double.
      {"SELECT typeof(?1), ?1", {std::nan("")}, {"null", nullptr}},
      {"SELECT typeof(?1), ?1 = 1e308", json::parse("[1e308]"), {"real", 1}},
      {"SELECT typeof(?1), ?1", json::parse("[1e-400]"), {"real", 0.0}},
      {"SELECT typeof(?1), ?1", json::parse("[-0]"), {"integer", 0}},
      {"SELECT 9223372036854775807, 1e999, -1e999, x'00ff', x'', NULL, 'ü'",
       json::array(),
       {9223372036854775807LL, nullptr, nullptr, "00ff", "", nullptr, "ü"}},
      {"SELECT 1; -- trailing comment", json::array(), {1}},
      {"SELECT 2;;  ", json::array(), {2}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.sql) + " " + c.params.dump());
    EXPECT_EQ(query(c.sql, c.params), json::array({c.row}));
  }
  // Integers are exact over the whole 64-bit range.
  EXPECT_EQ(query("SELECT 9007199254740993")[0][0].dump(), "9007199254740993");
}

TEST_F(CommandsTest, RowsAsJsonTextEscapeTextAndKeepEveryDouble) {
  init();
  const std::string text = std::string("q\"b\\s/\b\f\n\r\t") + '\0' + "\x01\x1f\x7f \u2028\u2029 \xf0\x9f\x98\x80";
  exec("CREATE TABLE v (t TEXT, r REAL)");
  const double doubles[] = {0.1, 1.0 / 3, 12500.0, -0.0, 5e-324, 1e300, -2.2250738585072014e-308, 9007199254740993.0};
  for (double d : doubles) exec("INSERT INTO v VALUES (?1, ?2)", {text, d});
  auto rows = db_query_text(state_, "SELECT t, r FROM v", json::array());
  ASSERT_TRUE(rows.ok()) << rows.error();
  // Control characters are escaped, and so is all beyond ASCII (a surrogate pair past U+FFFF): the
  // answer is ASCII alone.
  EXPECT_NE(rows.value().find(R"("q\"b\\s/\b\f\n\r\t\u0000\u0001\u001f)" "\x7f" R"( \u2028\u2029 \ud83d\ude00")"),
            std::string::npos) << rows.value();
  EXPECT_TRUE(std::ranges::all_of(rows.value(), [](unsigned char c) { return c < 0x80; }));
  const json parsed = json::parse(rows.value());
  ASSERT_EQ(parsed.size(), std::size(doubles));
  for (size_t i = 0; i < parsed.size(); ++i) {
    EXPECT_EQ(parsed[i][0], text);
    EXPECT_EQ(parsed[i][1].get<double>(), doubles[i]) << parsed[i][1].dump();
  }
  EXPECT_EQ(query("SELECT t, r FROM v").size(), std::size(doubles));
  // Escapes at every place in and after the first eight bytes (the writer skips clean stretches).
  for (size_t at = 0; at < 20; ++at)
    for (const char* esc : {"\"", "\\", "\n", "\x1f", "\xc3\xbc", "\xe2\x82\xac", "\xf0\x9f\x98\x80"}) {
      const std::string t = std::string(at, 'a') + esc + std::string(19 - at, 'b');
      EXPECT_EQ(query("SELECT ?1", {t}), json::array({json::array({t})}));
    }
}

TEST_F(CommandsTest, StatementErrors) {
  init();
  exec("CREATE TABLE t (id TEXT PRIMARY KEY)");
  struct Case {
    const char* sql;
    json params;
    std::string error;
  } cases[] = {
      {"SELECT 1; SELECT 2", json::array(), "Multiple statements provided"},
      {"SELECT ?1, ?2", {1}, "Wrong number of parameters passed to query. Got 1, needed 2"},
      {"SELECT ?1, ?2", {1, 2, 3, 4}, "Wrong number of parameters passed to query. Got 4, needed 2"},
      {"SELECT CAST(x'ff' AS TEXT)", json::array(), "invalid utf-8 sequence of 1 bytes from index 0"},
      {"SELECT CAST(x'41e282' AS TEXT)", json::array(), "incomplete utf-8 byte sequence from index 1"},
      {"SELECT CAST(x'41e228' AS TEXT)", json::array(), "invalid utf-8 sequence of 1 bytes from index 1"},
      {"SELECT * FROM missing", json::array(), "no such table: missing"},
      {"SELEC 1", json::array(), "near \"SELEC\": syntax error"},
      {"", json::array(), "no SQL statement given"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sql);
    EXPECT_EQ(query_error(c.sql, c.params), c.error);
  }
  EXPECT_EQ(query("SELECT * FROM t"), json::array());
}

TEST_F(CommandsTest, OneStatementPerCallAndNothingHalfRun) {
  init();
  exec("CREATE TABLE t (x)");
  EXPECT_EQ(exec_error("INSERT INTO t VALUES (1); DROP TABLE t"), "Multiple statements provided");
  EXPECT_EQ(query_error("INSERT INTO t VALUES (2); INSERT INTO t VALUES (3)"), "Multiple statements provided");
  EXPECT_EQ(exec_error(std::string("INSERT INTO t VALUES (4)\0; DROP TABLE t", 38)), "SQL text holds a NUL byte");
  EXPECT_EQ(query("SELECT count(*) FROM t"), json::parse("[[0]]"));
}

TEST_F(CommandsTest, ExecuteRefusesStatementsWithResultsBeforeTheyRun) {
  init();
  exec("CREATE TABLE t (id INTEGER PRIMARY KEY, x)");
  const std::string refused = "Execute returned results - did you mean to call query?";
  EXPECT_EQ(exec_error("SELECT 1"), refused);
  EXPECT_EQ(exec_error("INSERT INTO t (x) VALUES (?1) RETURNING id", {"w"}), refused);
  EXPECT_EQ(exec_error("UPDATE t SET x = 1 RETURNING *"), refused);
  EXPECT_EQ(query("SELECT count(*) FROM t"), json::parse("[[0]]")) << "a refused write must not be done";

  // Query runs writes too, and answers their rows or nothing.
  EXPECT_EQ(query("INSERT INTO t (x) VALUES (?1) RETURNING id, x", {"q"}), json::parse(R"([[1, "q"]])"));
  EXPECT_EQ(query("UPDATE t SET x = 'u'"), json::array());
  EXPECT_EQ(exec_error("INSERT INTO t (id, x) VALUES (1, 'dup')"), "UNIQUE constraint failed: t.id");
  EXPECT_EQ(query("SELECT x FROM t"), json::parse(R"([["u"]])"));
}

// Statements are kept prepared between calls; what they answer follows every schema change, also
// one a rollback undoes, and no statement is left running after its call.
TEST_F(CommandsTest, KeptStatementsFollowTheSchemaAndEndWithTheirCall) {
  init();
  const auto running = [&] {
    int n = 0;
    for (sqlite3_stmt* st = sqlite3_next_stmt(state_.open->conn.get(), nullptr); st; st = sqlite3_next_stmt(state_.open->conn.get(), st))
      n += sqlite3_stmt_busy(st);
    return n;
  };
  exec("CREATE TABLE t (a)");
  exec("INSERT INTO t VALUES (?1)", {1});
  EXPECT_EQ(query("SELECT * FROM t"), json::parse("[[1]]"));
  exec("ALTER TABLE t ADD COLUMN b DEFAULT 'b'");
  EXPECT_EQ(query("SELECT * FROM t"), json::parse(R"([[1, "b"]])"));
  EXPECT_EQ(exec_error("INSERT INTO t VALUES (?1)", {2}), "table t has 2 columns but 1 values were supplied");

  exec("BEGIN");
  exec("CREATE TABLE u (x)");
  exec("INSERT INTO u VALUES (1)");
  EXPECT_EQ(query("SELECT x FROM u"), json::parse("[[1]]"));
  exec("ROLLBACK");
  EXPECT_EQ(exec_error("INSERT INTO u VALUES (1)"), "no such table: u");
  EXPECT_EQ(query_error("SELECT x FROM u"), "no such table: u");
  auto b = db_execute_batch(state_, json::array({json{{"sql", "INSERT INTO u VALUES (1)"}, {"params", json::array()}}}));
  ASSERT_TRUE(b.ok()) << b.error();
  EXPECT_EQ(b.value()[0].value_or("ok"), "no such table: u");

  // A read that fails after its first rows, run twice, and many different statements.
  exec("INSERT INTO t VALUES (3, CAST(x'ff' AS TEXT))");
  for (int i = 0; i < 2; ++i) EXPECT_EQ(query_error("SELECT b FROM t ORDER BY a"), "invalid utf-8 sequence of 1 bytes from index 0");
  for (int i = 0; i < 100; ++i) EXPECT_EQ(query("SELECT count(*) + " + std::to_string(i) + " FROM t"), json::array({json::array({2 + i})}));
  EXPECT_LE(state_.open->statements.size(), StatementCache::kCapacity);
  EXPECT_EQ(running(), 0);
}

// A batch is one transaction, but each statement fares as it would alone: a failed one leaves no
// trace, the others stand, and what the batch refuses is never run.
TEST_F(CommandsTest, BatchRunsEachStatementAsAloneInOneTransaction) {
  init();
  exec("CREATE TABLE t (id INTEGER PRIMARY KEY, x)");
  auto s = [](const char* sql, json params = json::array()) { return json{{"sql", sql}, {"params", params}}; };
  auto r = db_execute_batch(state_, json::array({
      s("INSERT INTO t VALUES (1, ?1)", {"a"}),
      s("INSERT INTO t VALUES (1, 'dup')"),
      s("UPDATE t SET x = ?1 WHERE id = 1", {"b"}),
      s("INSERT INTO t VALUES (2, 'x'), (1, 'half')"),
      s("INSERT INTO t VALUES (3, 'c') RETURNING id"),
      s("SELECT 1"),
      s("COMMIT"),
      s("DELETE FROM t WHERE id = 9; DROP TABLE t"),
      s("  replace INTO t VALUES (4, ?1)", {"d"}),
      s("UPDATE t SET x = ?1", json::array()),
  }));
  ASSERT_TRUE(r.ok()) << r.error();
  std::vector<std::string> got;
  for (const auto& e : r.value()) got.push_back(e.value_or("ok"));
  const std::string rowsOnly = kBatchRowWritesOnly;
  EXPECT_EQ(got, (std::vector<std::string>{"ok", "UNIQUE constraint failed: t.id", "ok", "UNIQUE constraint failed: t.id",
                               "Execute returned results - did you mean to call query?", rowsOnly, rowsOnly,
                               "Multiple statements provided", "ok",
                               "Wrong number of parameters passed to query. Got 0, needed 1"}));
  EXPECT_EQ(query("SELECT id, x FROM t ORDER BY id"), json::parse(R"([[1, "b"], [4, "d"]])"));

  // A malformed batch runs nothing; an empty one does nothing.
  for (const json& bad : {json::object(), json::array({s("INSERT INTO t VALUES (5, 'e')"), json{{"sql", 1}}}),
                          json::array({json{{"sql", "INSERT INTO t VALUES (6, 'f')"}}})}) {
    auto b = db_execute_batch(state_, bad);
    EXPECT_EQ(b.ok() ? "<no error>" : b.error(), kBatchShape) << bad.dump();
  }
  EXPECT_TRUE(db_execute_batch(state_, json::array()).ok());
  EXPECT_EQ(query("SELECT count(*) FROM t"), json::parse("[[2]]"));
  // The connection is back in autocommit: a later single write commits on its own.
  exec("INSERT INTO t VALUES (7, 'g')");
  EXPECT_EQ(query("SELECT count(*) FROM t"), json::parse("[[3]]"));
}

// A group is one statement per row of parameters, each answered in its place among the others.
TEST_F(CommandsTest, GroupedRowsAreStatementsOfTheirOwn) {
  init();
  exec("CREATE TABLE t (id INTEGER PRIMARY KEY, x)");
  const json upsert = "INSERT INTO t VALUES (?1, ?2) ON CONFLICT(id) DO UPDATE SET x = excluded.x";
  auto r = db_execute_batch_text(state_, json::array({
      json{{"sql", upsert}, {"rows", json::parse(R"([[1, "a"], [2, "b"], [1, "c"], [3]])")}},
      json{{"sql", "INSERT INTO t VALUES (2, 'dup')"}, {"params", json::array()}},
      json{{"sql", "SELECT ?1"}, {"rows", json::parse("[[1], [2]]")}},
  }).dump());
  ASSERT_TRUE(r.ok()) << r.error();
  std::vector<std::string> got;
  for (const auto& e : r.value()) got.push_back(e.value_or("ok"));
  const std::string rowsOnly = kBatchRowWritesOnly;
  EXPECT_EQ(got, (std::vector<std::string>{"ok", "ok", "ok", "Wrong number of parameters passed to query. Got 1, needed 2",
                                           "UNIQUE constraint failed: t.id", rowsOnly, rowsOnly}));
  EXPECT_EQ(query("SELECT id, x FROM t ORDER BY id"), json::parse(R"([[1, "c"], [2, "b"]])"));
  // A parameter the host cannot read names its row.
  auto bad = db_execute_batch_text(state_, R"j([{"sql":"INSERT INTO t VALUES (?1, ?2)","rows":[[5,"e"],[6,"\ud800"]]}])j");
  ASSERT_TRUE(bad.ok()) << bad.error();
  EXPECT_FALSE(bad.value()[0].has_value());
  EXPECT_NE(bad.value()[1].value_or("").find("statements[0].rows[1][1]"), std::string::npos) << bad.value()[1].value_or("");
  // The batch's shape is checked by syntax alone: a number beyond a double, a value nested deeper
  // than a few levels, are each their own statement's affair, named in its place.
  const std::string deep = std::string(20, '[') + "1" + std::string(20, ']');
  auto odd = db_execute_batch_text(state_, R"j([{"sql":"INSERT INTO t VALUES (?1, ?2)","rows":[[-7,1e999],[-8,)j" + deep +
                                               R"j(]]},{"sql":"INSERT INTO t VALUES (?1, ?2)","params":[-9,"\udc00"]}])j");
  ASSERT_TRUE(odd.ok()) << odd.error();
  ASSERT_EQ(odd.value().size(), 3u);
  EXPECT_NE(odd.value()[0].value_or("").find("statements[0].rows[0][1]"), std::string::npos) << odd.value()[0].value_or("");
  EXPECT_NE(odd.value()[0].value_or("").find("beyond the range of a double"), std::string::npos);
  EXPECT_FALSE(odd.value()[1].has_value());
  EXPECT_NE(odd.value()[2].value_or("").find("statements[1].params[1]"), std::string::npos) << odd.value()[2].value_or("");
  EXPECT_EQ(query("SELECT x FROM t WHERE id = -8"), json::array({json::array({deep})}));
  // Rows and params together, no rows, or rows that are not arrays: nothing runs.
  for (const char* shape : {R"j([{"sql":"INSERT INTO t VALUES (9, 1)","params":[],"rows":[[]]}])j",
                            R"j([{"sql":"INSERT INTO t VALUES (9, 1)","rows":[]}])j",
                            R"j([{"sql":"INSERT INTO t VALUES (?1, 1)","rows":[[9], 10]}])j",
                            R"j([{"sql":"INSERT INTO t VALUES (?1, 1)","rows":[[9], [1.]]}])j",
                            R"j([{"sql":"INSERT INTO t VALUES (?1, 1)","rows":[[9], [-]]}])j"}) {
    auto b = db_execute_batch_text(state_, shape);
    EXPECT_EQ(b.ok() ? "<no error>" : b.error(), kBatchShape) << shape;
  }
  EXPECT_EQ(query("SELECT count(*) FROM t WHERE id >= 5"), json::parse("[[1]]"));
}

TEST_F(CommandsTest, BatchInsideAnOpenTransactionJoinsIt) {
  init();
  exec("CREATE TABLE t (id INTEGER PRIMARY KEY, x)");
  auto s = [](const char* sql) { return json{{"sql", sql}, {"params", json::array()}}; };
  for (const char* end : {"ROLLBACK", "COMMIT"}) {
    SCOPED_TRACE(end);
    exec("BEGIN IMMEDIATE");
    exec("INSERT INTO t VALUES (1, 'before')");
    auto r = db_execute_batch(state_, json::array({s("INSERT INTO t VALUES (2, 'a')"), s("INSERT INTO t VALUES (1, 'dup')")}));
    ASSERT_TRUE(r.ok()) << r.error();
    EXPECT_FALSE(r.value()[0].has_value());
    EXPECT_EQ(r.value()[1].value_or("ok"), "UNIQUE constraint failed: t.id");
    // The page's transaction is still open and decides for the batch too.
    EXPECT_EQ(query("SELECT count(*) FROM t"), json::parse("[[2]]"));
    exec(end);
    EXPECT_EQ(query("SELECT count(*) FROM t"), json::parse(std::string(end) == "COMMIT" ? "[[2]]" : "[[0]]"));
  }
  exec("INSERT INTO t VALUES (3, 'autocommit')");
  EXPECT_EQ(query("SELECT count(*) FROM t"), json::parse("[[3]]"));
}

TEST_F(CommandsTest, LargeValuesRoundTrip) {
  init();
  exec("CREATE TABLE big (t TEXT, b BLOB)");
  std::string text(10 * 1024 * 1024, 'x');
  for (size_t i = 0; i < text.size(); i += 4099) text[i] = static_cast<char>('a' + i % 26);
  exec("INSERT INTO big (t, b) VALUES (?1, randomblob(1048576))", {text});
  auto rows = query("SELECT t, b, hex(b) FROM big");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0][0].get_ref<const std::string&>(), text);
  const auto& hex = rows[0][1].get_ref<const std::string&>();
  EXPECT_EQ(hex.size(), 2u * 1048576);
  EXPECT_EQ(hex.find_first_not_of("0123456789abcdef"), std::string::npos);
  std::string upper = rows[0][2];
  for (auto& c : upper) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  EXPECT_EQ(hex, upper);
}

TEST_F(CommandsTest, PoisonedStateRefusesEveryCommand) {
  init();
  state_.poisoned = true;
  EXPECT_EQ(query_error("SELECT 1"), kPoisoned);
  EXPECT_EQ(exec_error("SELECT 1"), kPoisoned);
  auto b = db_execute_batch(state_, json::array());
  EXPECT_EQ(b.ok() ? "" : b.error(), kPoisoned);
  auto i = db_init(app_, state_, std::nullopt);
  EXPECT_EQ(i.ok() ? "" : i.error(), kPoisoned);
  auto r = db_relocate(app_, state_, (root_ / "x").string());
  EXPECT_EQ(r.ok() ? "" : r.error(), kPoisoned);
}

}  // namespace
// A write the store was told is done is on disk even when the program is killed right after.
TEST_F(CommandsTest, AcknowledgedWriteSurvivesTheProgramBeingKilled) {
  int ack[2];
  ASSERT_EQ(::pipe(ack), 0);
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(ack[0]);
    DbState state;
    bool ok = db_init(app_, state, std::nullopt).ok();
    for (int i = 0; ok && i < 50; ++i)
      ok = db_execute(state, "INSERT INTO sync_state VALUES (?1, 'kept')", json::array({"row" + std::to_string(i)})).ok();
    json batch = json::array();
    for (int i = 0; i < 50; ++i)
      batch.push_back({{"sql", "INSERT INTO sync_state VALUES (?1, 'kept')"}, {"params", {"batched" + std::to_string(i)}}});
    if (ok) {
      auto b = db_execute_batch(state, batch);
      ok = b.ok() && std::all_of(b.value().begin(), b.value().end(), [](const auto& e) { return !e; });
    }
    char c = ok ? 'y' : 'n';
    if (::write(ack[1], &c, 1) != 1) ::_exit(2);
    for (;;) ::pause();  // killed while the connection is open
  }
  ::close(ack[1]);
  char c = 0;
  ASSERT_EQ(::read(ack[0], &c, 1), 1);
  ::close(ack[0]);
  ::kill(child, SIGKILL);
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_EQ(c, 'y');
  ASSERT_TRUE(WIFSIGNALED(status));

  init();
  EXPECT_EQ(query("SELECT count(*) FROM sync_state WHERE value = 'kept'"), json::array({json::array({100})}));
}

// User data is the user's alone: new folders 0700, the database and its log 0600, and a file that
// others could read is tightened.
TEST_F(CommandsTest, DataFolderAndFilesAreTheUsersAlone) {
  init();
  ASSERT_TRUE(db_execute(state_, "INSERT INTO sync_state VALUES ('k', 'v')", json::array()).ok());
  const fs::path data = default_data_dir(app_);
  EXPECT_EQ(mode_of(app_), 0700u);
  EXPECT_EQ(mode_of(data), 0700u);
  EXPECT_EQ(mode_of(database_file(data)), 0600u);
  fs::path wal = database_file(data);
  wal += "-wal";
  ASSERT_TRUE(fs::exists(wal));
  EXPECT_EQ(mode_of(wal), 0600u);

  state_.open.reset();
  ::chmod(database_file(data).c_str(), 0644);
  init();
  EXPECT_EQ(mode_of(database_file(data)), 0600u);
}

}  // namespace tallowind::db
