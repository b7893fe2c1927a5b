/*
 * Opens real encrypted databases in a temporary folder through open_and_migrate and inspects them
 * with plain SQLite calls and raw file reads. The cases follow a database from first creation
 * through reopening and upgrading to opens that must fail. An older database is made by passing
 * only the first nine embedded steps, then opening the same folder again with the full list.
 * Connections end before the same file is opened again or read as bytes.
 */
#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <set>

#include "db/open.hpp"
#include "db/paths.hpp"
#include "db_test_support.hpp"

namespace tallowind::db {
namespace {

using namespace testing;

// Returns the first column of the result rows as strings, with NULL turned into an empty string.
// The text is copied because SQLite's pointer is valid only until the next step or finalize. If
// prepare fails, the check records it, st stays null, the loop ends at once and the result is
// empty.
std::vector<std::string> column_texts(sqlite3* db, const std::string& sql) {
  std::vector<std::string> out;
  sqlite3_stmt* st = nullptr;
  EXPECT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  while (sqlite3_step(st) == SQLITE_ROW) {
    const auto* t = sqlite3_column_text(st, 0);
    out.emplace_back(t ? reinterpret_cast<const char*>(t) : "");
  }
  sqlite3_finalize(st);
  return out;
}

// Keeps the embedded order. The tests compare this with rows sorted by name, so they also require
// that the embedded steps are listed in name order.
std::vector<std::string> step_names() {
  std::vector<std::string> names;
  for (const auto& m : embedded_migrations()) names.emplace_back(m.name);
  return names;
}

class OpenTest : public TempDirTest {
 protected:
  fs::path data() const { return root_ / "data"; }
};

TEST_F(OpenTest, NewFolderGetsAnEncryptedFileWithTheWholeSchema) {
  // Nothing here creates data() beforehand, so the open has to make the folder as well as the
  // file.
  auto conn = open_and_migrate(data(), kKeyA);
  ASSERT_TRUE(conn.ok()) << conn.error();
  sqlite3* db = conn->get();

  auto tables = column_texts(db, "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name");
  // The count includes the migration table itself. An AUTOINCREMENT column would make SQLite add
  // its own sqlite_sequence table and break both this check and the set below.
  EXPECT_EQ(tables.size(), 22u);
  std::set<std::string> expected = {"__tallowind_migrations", "agent_conversations", "agent_messages",
                                    "agent_state", "blocks", "calendars", "goals", "google_calendar_state",
                                    "google_links", "habits", "ledger", "plans", "profile", "quests",
                                    "redemptions", "rewards", "routines", "settings", "spheres", "stages",
                                    "sync_state", "tasks"};
  EXPECT_EQ(std::set<std::string>(tables.begin(), tables.end()), expected);
  // Indexes that SQLite makes itself for PRIMARY KEY or UNIQUE have a NULL sql column, so the
  // filter leaves just those created by a statement.
  EXPECT_EQ(column_texts(db, "SELECT name FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL ORDER BY name"),
            (std::vector<std::string>{"agent_messages_conversation_idx", "ledger_time_idx"}));

  EXPECT_EQ(column_texts(db, "SELECT name FROM __tallowind_migrations ORDER BY name"), step_names());
  for (const auto& at : column_texts(db, "SELECT applied_at FROM __tallowind_migrations")) {
    EXPECT_EQ(at.size(), 13u);
    EXPECT_EQ(at.find_first_not_of("0123456789"), std::string::npos);
  }

  auto task_cols = column_texts(db, "SELECT name FROM pragma_table_info('tasks')");
  // ALTER TABLE ADD appends columns, so the tail of the table shows both that the later columns
  // exist and the order in which they arrived.
  EXPECT_EQ(std::vector<std::string>(task_cols.end() - 2, task_cols.end()),
            (std::vector<std::string>{"user_id", "parent_task_id"}));
  auto block_cols = column_texts(db, "SELECT name FROM pragma_table_info('blocks')");
  EXPECT_EQ(std::vector<std::string>(block_cols.end() - 8, block_cols.end()),
            (std::vector<std::string>{"google_event_id", "google_updated_at", "calendar_id", "time_zone", "all_day",
                                      "series_id", "original_start", "imported_from_google"}));

  // Defaults: dirty is true, pause_ranges is "[]".
  ASSERT_EQ(sqlite3_exec(db,
                         "INSERT INTO settings (id, theme, penalties_enabled, penalty_daily_cap, hardcore_balance,"
                         " escrow, quality_prompt_enabled, pause_mode, day_start_hour, daily_norm_weight,"
                         " quest_count, updated_at) VALUES ('singleton', 'system', 0, 0, 0, '{}', 0, 0, 4, 0,"
                         " '{}', 't')",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  // The insert names neither column, so both values come from the schema; the boolean reads back
  // as 1, which makes the joined text "[] 1".
  EXPECT_EQ(column_texts(db, "SELECT pause_ranges || ' ' || dirty FROM settings"),
            std::vector<std::string>{"[] 1"});

  // Nothing can be attached to this connection.
  EXPECT_NE(sqlite3_exec(db, ("ATTACH DATABASE '" + (root_ / "other.db").string() + "' AS o").c_str(), nullptr,
                         nullptr, nullptr),
            SQLITE_OK);
  // Closed before the raw read below, so the bytes are examined with no connection still holding
  // the file.
  conn.value().close();

  const std::string bytes = read_file(database_file(data()));
  ASSERT_GE(bytes.size(), 16u);
  // An unencrypted file starts with these 15 characters and a NUL; the explicit length 16 keeps
  // that NUL in the comparison.
  EXPECT_NE(bytes.substr(0, 16), std::string("SQLite format 3\0", 16));
  EXPECT_EQ(bytes.find("CREATE TABLE"), std::string::npos) << "schema text must not be readable on disk";
}

TEST_F(OpenTest, BuiltOnTheExpectedSqlcipher) {
  auto conn = open_and_migrate(data(), kKeyA);
  ASSERT_TRUE(conn.ok());
  EXPECT_EQ(column_texts(conn->get(), "PRAGMA cipher_version"), std::vector<std::string>{"4.14.0 community"});
  EXPECT_EQ(column_texts(conn->get(), "PRAGMA cipher_provider"), std::vector<std::string>{"openssl"});
  EXPECT_STREQ(sqlite3_libversion(), "3.51.3");
}

TEST_F(OpenTest, ReopeningRunsNoStepAgain) {
  std::vector<std::string> first;
  {
    auto conn = open_and_migrate(data(), kKeyA);
    ASSERT_TRUE(conn.ok());
    // Name and time are compared together, so a step that ran again would show up as a changed
    // time or an extra row.
    first = column_texts(conn->get(), "SELECT name || '=' || applied_at FROM __tallowind_migrations ORDER BY name");
  }
  auto conn = open_and_migrate(data(), kKeyA);
  ASSERT_TRUE(conn.ok()) << conn.error();
  EXPECT_EQ(column_texts(conn->get(), "SELECT name || '=' || applied_at FROM __tallowind_migrations ORDER BY name"),
            first);
}

TEST_F(OpenTest, FilesThatDoNotOpenAreLeftAsTheyWere) {
  { ASSERT_TRUE(open_and_migrate(data(), kKeyA).ok()); }
  const std::string encrypted = read_file(database_file(data()));

  // Another key.
  auto wrong = open_and_migrate(data(), kKeyB);
  ASSERT_FALSE(wrong.ok());
  // Exact equality also proves that the hint about a plain database, expected further down, is not
  // added for an encrypted file.
  EXPECT_EQ(wrong.error(), std::string(kWrongKeyPrefix) + "file is not a database");
  EXPECT_EQ(read_file(database_file(data())), encrypted);

  // Damaged: the first page overwritten.
  std::string damaged = encrypted;
  // Writes a fixed pattern cut to one byte, for example i = 37 gives 259 and is stored as 3. The
  // second bound keeps the loop inside a file shorter than 4096 bytes.
  for (size_t i = 0; i < 4096 && i < damaged.size(); ++i) damaged[i] = static_cast<char>(i * 7);
  const fs::path broken = root_ / "broken";
  write_file(database_file(broken), damaged);
  auto corrupt = open_and_migrate(broken, kKeyA);
  ASSERT_FALSE(corrupt.ok());
  // rfind with position 0 is a starts-with test; just the prefix is fixed here, not the SQLite
  // text after it.
  EXPECT_EQ(corrupt.error().rfind(kWrongKeyPrefix, 0), 0u) << corrupt.error();
  EXPECT_EQ(read_file(database_file(broken)), damaged);

  // A plain SQLite file, as the browser version writes: the error says so.
  const fs::path plain = root_ / "plain";
  fs::create_directories(plain);
  {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(database_file(plain).c_str(), &db), SQLITE_OK);
    // SQLite leaves a new file empty until something is written, and an empty file counts as a new
    // database, so a table is needed to make this a real plain one.
    ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE goals (id TEXT); INSERT INTO goals VALUES ('g1')", nullptr, nullptr,
                           nullptr),
              SQLITE_OK);
    sqlite3_close(db);
  }
  const std::string plain_bytes = read_file(database_file(plain));
  auto browser = open_and_migrate(plain, kKeyA);
  ASSERT_FALSE(browser.ok());
  EXPECT_EQ(browser.error().rfind(std::string(kWrongKeyPrefix) + "file is not a database", 0), 0u);
  EXPECT_NE(browser.error().find("plain, unencrypted SQLite database"), std::string::npos) << browser.error();
  EXPECT_EQ(read_file(database_file(plain)), plain_bytes);
}

TEST_F(OpenTest, WrongKeyIsAnErrorTextNotLogNoise) {
  { ASSERT_TRUE(open_and_migrate(data(), kKeyA).ok()); }
  const fs::path log = root_ / "stderr.txt";
  // Text buffered before the switch must go to the real stderr, not into the log. The later flush
  // does the reverse: it pushes output of the open into the log before descriptor 2 is restored.
  fflush(stderr);
  // Swapping the descriptor itself, not the C++ stream, also catches what a C library prints to
  // stderr.
  int saved = ::dup(2);
  int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ::dup2(fd, 2);
  auto wrong = open_and_migrate(data(), kKeyB);
  fflush(stderr);
  ::dup2(saved, 2);
  ::close(fd);
  ::close(saved);
  // The checks wait until descriptor 2 is restored, and no ASSERT stands in between, since its
  // early return would leave stderr redirected for later tests.
  EXPECT_FALSE(wrong.ok());
  EXPECT_EQ(read_file(log), "");
}

TEST_F(OpenTest, FolderThatIsAFile) {
  write_file(root_ / "file", "x");
  auto conn = open_and_migrate(root_ / "file", kKeyA);
  ASSERT_FALSE(conn.ok());
  EXPECT_EQ(conn.error(), "Not a directory (os error 20)");
}

TEST_F(OpenTest, OlderDatabaseIsBroughtUpToDate) {
  auto steps = embedded_migrations();
  { ASSERT_TRUE(open_and_migrate(data(), kKeyA, steps.first(9)).ok()); }
  // Without a step list the full set applies, so the steps after the ninth run now on a file that
  // already holds the first nine.
  auto conn = open_and_migrate(data(), kKeyA);
  ASSERT_TRUE(conn.ok()) << conn.error();
  EXPECT_EQ(column_texts(conn->get(), "SELECT name FROM __tallowind_migrations ORDER BY name"), step_names());
  auto cols = column_texts(conn->get(), "SELECT name FROM pragma_table_info('blocks')");
  EXPECT_EQ(cols.back(), "imported_from_google");
}

TEST_F(OpenTest, FailingStepLeavesEarlierStepsAndNothingOfItself) {
  auto steps = embedded_migrations();
  {
    auto conn = open_and_migrate(data(), kKeyA, steps.first(9));
    ASSERT_TRUE(conn.ok());
    // A column that step 10 will add already exists, as after a half-done run elsewhere.
    ASSERT_EQ(sqlite3_exec(conn->get(), "ALTER TABLE blocks ADD all_day integer; INSERT INTO"
                                        " __tallowind_migrations VALUES ('9999_other', '0')",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
  }
  // Step 10 comes next and stops at the column added by hand above; the SQLite message is returned
  // without a prefix.
  auto failed = open_and_migrate(data(), kKeyA);
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(failed.error(), "duplicate column name: all_day");

  // Stopping at nine steps again keeps step 10 from being retried, so the state it left can be
  // inspected.
  auto conn = open_and_migrate(data(), kKeyA, steps.first(9));
  ASSERT_TRUE(conn.ok());
  auto names = column_texts(conn->get(), "SELECT name FROM __tallowind_migrations ORDER BY name");
  // Nine applied steps plus the foreign row make 10; a record of the failed step would make it 11.
  EXPECT_EQ(names.size(), 10u);
  EXPECT_EQ(names.back(), "9999_other");  // unknown names are kept
  auto cols = column_texts(conn->get(), "SELECT name FROM pragma_table_info('blocks')");
  // In a complete table time_zone stands before all_day, so it had been added when the duplicate
  // stopped the step. Its absence shows that the whole step was rolled back.
  EXPECT_EQ(std::count(cols.begin(), cols.end(), "time_zone"), 0) << "step 10 must leave nothing behind";
}

}  // namespace
}  // namespace tallowind::db
