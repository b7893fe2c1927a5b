/*
 * Tests how a database is moved to another folder with db_relocate, using real files in a
 * temporary tree. A test fills the current and target folders through make_db, opens the current
 * one with db_init, takes byte snapshots of the files and then asks for the move. The outcome is
 * judged from two sides: who() asks the connection whose data answers, and the snapshots are
 * compared with what is on disk. A target database that has to give way must survive byte for byte
 * under a backup name. Where a move fails, the old database must still answer, except in the last
 * test, where it cannot be reopened either.
 */
#include <fcntl.h>
#include <linux/fs.h>
#include <sqlite3.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

#include "db/commands.hpp"
#include "db/key_file.hpp"
#include "db/open.hpp"
#include "db/open_database.hpp"
#include "db/paths.hpp"
#include "db_test_support.hpp"

namespace tallowind::db {
namespace {

using namespace testing;
using json = nlohmann::json;

// A folder that does not exist gives an empty list, not an exception: with an error_code the
// iterator starts out equal to the end iterator.
std::vector<fs::path> backups_in(const fs::path& dir) {
  std::vector<fs::path> out;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(dir, ec))
    if (e.path().filename().string().rfind("tallowind.db.bak-", 0) == 0) out.push_back(e.path());
  return out;
}

class RelocateTest : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    app_ = root_ / "app";
    cur_ = root_ / "cur";
    tgt_ = root_ / "tgt";
  }
  // Returns the text of the key kept in app_, creating it on first use. A function with a return
  // value cannot use ASSERT, so a failure is recorded with EXPECT and "" is handed back.
  std::string key() {
    auto k = get_or_create_key(app_, {});
    EXPECT_TRUE(k.ok()) << k.error();
    return k.ok() ? k.value().text() : "";
  }
  // A database whose sync_state row "who" names it; `goal` adds a deleted goal, which counts
  // as content just like a live one.
  void make_db(const fs::path& dir, const std::string& who, bool goal, const std::string& with_key) {
    // The connection is local, so it is gone before the caller reads the file's bytes. A failed
    // ASSERT in here ends only make_db; the calling test carries on.
    auto conn = open_and_migrate(dir, with_key);
    ASSERT_TRUE(conn.ok()) << conn.error();
    // The name is spliced into the SQL unescaped, so it must not contain a single quote.
    std::string sql = "INSERT INTO sync_state VALUES ('who', '" + who + "');";
    if (goal)
      sql += "INSERT INTO goals (id, title, primary_sphere_id, secondary_sphere_ids, difficulty, bonus_xp, status,"
             " progress_mode, created_at, updated_at, deleted_at) VALUES ('g', '', '', '[]', 'easy', 0, 'active',"
             " 'auto', 't', 't', 't');";
    ASSERT_EQ(sqlite3_exec_ok(conn->get(), sql), "");
  }
  static std::string sqlite3_exec_ok(sqlite3* db, const std::string& sql);
  // Gives the rows as nested arrays: [["current"]] for a database made with that name, [] for a
  // new one. An error comes back as a JSON string, so a comparison with rows fails and prints the
  // reason.
  json who() {
    auto r = db_query(state_, "SELECT value FROM sync_state WHERE key = 'who'", json::array());
    return r.ok() ? r.value() : json(r.error());
  }
  fs::path app_, cur_, tgt_;
  DbState state_;
};

// Returns "" on success, otherwise SQLite's message, so that ASSERT_EQ against "" shows what went
// wrong. The message is copied first because SQLite allocated it and sqlite3_free must release it;
// freeing null does nothing.
std::string RelocateTest::sqlite3_exec_ok(sqlite3* db, const std::string& sql) {
  char* err = nullptr;
  if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err) == SQLITE_OK) return "";
  std::string e = err ? err : "?";
  sqlite3_free(err);
  return e;
}

TEST_F(RelocateTest, DecisionTable) {
  // kLinkToSame reaches the current folder through a symlink under another path. kOtherKeyDatabase
  // is made with kKeyB, so the key in app_ cannot open it.
  enum class Target { kEmpty, kSame, kLinkToSame, kDatabase, kOtherKeyDatabase };
  struct Case {
    const char* name;
    bool current_db;       // the current folder holds a database (opened with db_init)
    // Passed to make_db as `goal`, so the content is a goal with deleted_at set. The "who" row is
    // there either way and does not count: with this false, a readable target database wins and no
    // backup is expected.
    bool current_content;  // ... with a row in a probe table
    Target target;
    const char* expect_who;  // whose data answers afterwards ("" = a new, empty database)
    bool expect_backup;
  } cases[] = {
      {"nothing open, empty target", false, false, Target::kEmpty, "", false},
      {"nothing open, target holds a database", false, false, Target::kDatabase, "target", false},
      {"same folder", true, true, Target::kSame, "current", false},
      {"link to the same folder", true, true, Target::kLinkToSame, "current", false},
      {"target holds no database", true, true, Target::kEmpty, "current", false},
      {"target database, current without content", true, false, Target::kDatabase, "target", false},
      {"unreadable target database, current without content", true, false, Target::kOtherKeyDatabase, "current",
       true},
      {"target database, current with a deleted goal", true, true, Target::kDatabase, "current", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The connection of the previous case is closed before its folder is removed. TearDown and
    // SetUp then give this case a new root, and with it a new key and empty folders.
    state_.open.reset();
    TearDown();
    SetUp();
    const std::string k = key();
    if (c.current_db) {
      make_db(cur_, "current", c.current_content, k);
      ASSERT_TRUE(db_init(app_, state_, cur_.string()).ok());
    }
    // For kEmpty nothing is created at this path, so db_relocate also has to make the folder.
    fs::path target = tgt_;
    if (c.target == Target::kSame) target = cur_;
    if (c.target == Target::kLinkToSame) fs::create_directory_symlink(cur_, target);
    if (c.target == Target::kDatabase) make_db(tgt_, "target", true, k);
    if (c.target == Target::kOtherKeyDatabase) make_db(tgt_, "target", true, kKeyB);
    // Both snapshots must be taken before the move. A file that does not exist yet is no problem
    // for the checks, which use a snapshot only in cases where make_db made that file.
    const std::string target_before = read_file(database_file(target));
    const std::string current_before = read_file(database_file(cur_));

    auto r = db_relocate(app_, state_, target.string());
    ASSERT_TRUE(r.ok()) << r.error();
    ASSERT_TRUE(state_.open);
    // Paths compare by their text, so for kLinkToSame the folder must be the link as it was passed
    // in, not the folder it resolves to.
    EXPECT_EQ(state_.open->folder, target);
    // The first character tells an empty name from a real one: "target" expects [["target"]], ""
    // expects [].
    EXPECT_EQ(who(), *c.expect_who ? json::array({json::array({c.expect_who})}) : json::array());

    auto backups = backups_in(target);
    ASSERT_EQ(backups.size(), c.expect_backup ? 1u : 0u);
    if (c.expect_backup) EXPECT_EQ(read_file(backups[0]), target_before) << "the backup keeps the old target";
    // Holds for the cases where the current data really moved to another folder. The comparison
    // comes before the write below, which may change the target.
    if (c.current_db && c.target != Target::kSame && c.target != Target::kLinkToSame &&
        std::string(c.expect_who) == "current") {
      EXPECT_EQ(read_file(database_file(target)), current_before) << "the target is a byte copy";
      EXPECT_EQ(mode_of(database_file(target)), mode_of(database_file(cur_)));
    }
    // Later writes go to the target only; the old file stays as it was.
    ASSERT_TRUE(db_execute(state_, "INSERT INTO sync_state VALUES ('after', ?1)", {c.name}).ok());
    // Left out when target and current are the same folder, since the write then belongs in this
    // very file.
    if (c.current_db && c.target != Target::kSame && c.target != Target::kLinkToSame)
      EXPECT_EQ(read_file(database_file(cur_)), current_before);
  }
}

TEST_F(RelocateTest, BackToTheDefaultFolderSetsItsOldFileAside) {
  const std::string k = key();
  // This database has no goal and must still be kept as a backup: lacking content does not make a
  // target disposable.
  make_db(default_data_dir(app_), "old default", false, k);
  make_db(cur_, "current", true, k);
  ASSERT_TRUE(db_init(app_, state_, cur_.string()).ok());
  const std::string old_default = read_file(database_file(default_data_dir(app_)));
  // No folder given means the default data folder under app_.
  ASSERT_TRUE(db_relocate(app_, state_, std::nullopt).ok());
  EXPECT_EQ(state_.open->folder, default_data_dir(app_));
  EXPECT_EQ(who(), json::parse(R"([["current"]])"));
  auto backups = backups_in(default_data_dir(app_));
  ASSERT_EQ(backups.size(), 1u);
  EXPECT_EQ(read_file(backups[0]), old_default);
}

TEST_F(RelocateTest, BackupNeverReplacesAnEarlierBackup) {
  const std::string k = key();
  make_db(cur_, "current", true, k);
  make_db(tgt_, "target", true, k);
  ASSERT_TRUE(db_init(app_, state_, cur_.string()).ok());
  const std::string target_before = read_file(database_file(tgt_));
  // Earlier backups under every name the next half second could give.
  const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
                       std::chrono::system_clock::now().time_since_epoch()).count();
  for (long long ms = now; ms < now + 500; ++ms)
    write_file(tgt_ / ("tallowind.db.bak-" + std::to_string(ms)), "earlier backup " + std::to_string(ms));
  ASSERT_TRUE(db_relocate(app_, state_, tgt_.string()).ok());
  // The prefix "tallowind.db.bak-" is 17 characters long, so substr(17) leaves the milliseconds,
  // which must match the file's own text. Had the move replaced an earlier backup, that file would
  // hold the target's bytes and the counts would be 499 and 1.
  int earlier = 0, ours = 0;
  for (const auto& b : backups_in(tgt_)) {
    const std::string content = read_file(b);
    if (content == target_before) ++ours;
    else if (content == "earlier backup " + b.filename().string().substr(17)) ++earlier;
  }
  EXPECT_EQ(earlier, 500);
  EXPECT_EQ(ours, 1);
}

TEST_F(RelocateTest, RefusedFoldersLeaveTheOpenDatabaseAlone) {
  const std::string k = key();
  make_db(cur_, "current", true, k);
  ASSERT_TRUE(db_init(app_, state_, cur_.string()).ok());
  const auto* before = state_.open.get();
  for (const char* dir : {"relative/dir", "/tmp/../etc"}) {
    auto r = db_relocate(app_, state_, std::string(dir));
    // An accepted folder turns into "", which differs from kFolderError, so a wrong success fails
    // here too.
    EXPECT_EQ(r.ok() ? "" : r.error(), kFolderError);
  }
  EXPECT_EQ(state_.open.get(), before) << "the connection was never closed";
}

TEST_F(RelocateTest, MissingKeyFileStopsTheMoveBeforeAnythingCloses) {
  const std::string k = key();
  make_db(cur_, "current", true, k);
  ASSERT_TRUE(db_init(app_, state_, cur_.string()).ok());
  // Removed only after db_init, so the open connection keeps working and who() can still answer at
  // the end.
  fs::remove(key_file_path(app_));
  auto r = db_relocate(app_, state_, tgt_.string());
  ASSERT_FALSE(r.ok());
  EXPECT_NE(r.error().find("database key file is missing"), std::string::npos);
  // The key must not be made anew, as a different key could not open the existing database. The
  // absent target folder shows that the move stopped before creating anything.
  EXPECT_FALSE(fs::exists(key_file_path(app_)));
  EXPECT_FALSE(fs::exists(tgt_));
  EXPECT_EQ(who(), json::parse(R"([["current"]])"));
}

// After any failed move: the old database is open again and answers, and its file is intact.
#define EXPECT_CURRENT_BACK(current_before)                                 \
  do {                                                                      \
    ASSERT_TRUE(state_.open);                                               \
    EXPECT_EQ(state_.open->folder, cur_);                                   \
    EXPECT_EQ(who(), json::parse(R"([["current"]])"));                     \
    EXPECT_EQ(read_file(database_file(cur_)), current_before);               \
  } while (0)

TEST_F(RelocateTest, TargetFolderThatCannotBeCreated) {
  const std::string k = key();
  make_db(cur_, "current", true, k);
  ASSERT_TRUE(db_init(app_, state_, cur_.string()).ok());
  const std::string current_before = read_file(database_file(cur_));
  // A regular file used as a folder in the path gives ENOTDIR, which is 20 on Linux, even for
  // root.
  write_file(root_ / "file", "x");
  auto r = db_relocate(app_, state_, (root_ / "file" / "sub").string());
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error(), "Not a directory (os error 20)");
  EXPECT_CURRENT_BACK(current_before);
}

// An immutable target folder (as root, permissions alone stop nothing) makes the rename fail.
class ImmutableDir {
 public:
  explicit ImmutableDir(const fs::path& dir) : fd_(::open(dir.c_str(), O_RDONLY | O_DIRECTORY)) {
    int flags = 0;
    // The current flags are read first so that the others survive. The comma expression sets the
    // bit and then yields the result of the ioctl. ok_ stays false if any step fails, for instance
    // on a file system without these flags or without the privilege to set them.
    ok_ = fd_ >= 0 && ::ioctl(fd_, FS_IOC_GETFLAGS, &flags) == 0 &&
          (flags |= FS_IMMUTABLE_FL, ::ioctl(fd_, FS_IOC_SETFLAGS, &flags) == 0);
  }
  // The flag has to be cleared before the temporary folder is deleted, because entries of an
  // immutable folder cannot be removed. It is cleared only if the constructor set it.
  ~ImmutableDir() {
    int flags = 0;
    if (ok_ && ::ioctl(fd_, FS_IOC_GETFLAGS, &flags) == 0) {
      flags &= ~FS_IMMUTABLE_FL;
      ::ioctl(fd_, FS_IOC_SETFLAGS, &flags);
    }
    if (fd_ >= 0) ::close(fd_);
  }
  bool ok() const { return ok_; }

 private:
  int fd_;
  bool ok_ = false;
};

TEST_F(RelocateTest, RenameToTheBackupNameFails) {
  const std::string k = key();
  make_db(cur_, "current", true, k);
  make_db(tgt_, "target", true, k);
  ASSERT_TRUE(db_init(app_, state_, cur_.string()).ok());
  const std::string current_before = read_file(database_file(cur_));
  const std::string target_before = read_file(database_file(tgt_));
  // Declared outside the block so that the result outlives the lock. The folder is writable again
  // before the checks below, and the early return of GTEST_SKIP unlocks it as well.
  Result<void> r = fail("not run");
  {
    ImmutableDir lock(tgt_);
    if (!lock.ok()) GTEST_SKIP() << "cannot make a folder immutable here";
    r = db_relocate(app_, state_, tgt_.string());
  }
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error(), "Operation not permitted (os error 1)");
  EXPECT_CURRENT_BACK(current_before);
  EXPECT_EQ(read_file(database_file(tgt_)), target_before);
  EXPECT_TRUE(backups_in(tgt_).empty());
}

// The copy runs in a child whose files may not grow past a limit smaller than the database.
class CopyFailsPartWay : public RelocateTest, public ::testing::WithParamInterface<bool> {};

TEST_P(CopyFailsPartWay, OldDatabaseAnswersAndTheBackupKeepsTheTarget) {
  const bool target_has_db = GetParam();
  const std::string k = key();
  make_db(cur_, "current", true, k);
  {
    // hex() writes two characters per byte, so 300000 random bytes become 600000 characters. That
    // takes the file well past the 256 KiB asserted below, twice the limit set in the child.
    auto conn = open_and_migrate(cur_, k);
    ASSERT_EQ(sqlite3_exec_ok(conn->get(), "INSERT INTO sync_state VALUES ('pad', hex(randomblob(300000)))"), "");
  }
  if (target_has_db) make_db(tgt_, "target", true, k);
  const std::string current_before = read_file(database_file(cur_));
  const std::string target_before = read_file(database_file(tgt_));
  ASSERT_GT(current_before.size(), 256u * 1024);

  // The size limit and the ignored signal apply to a whole process, so they are confined to a
  // child. state_ was never opened here, so no SQLite connection is carried across the fork.
  pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    DbState state;
    if (!db_init(app_, state, cur_.string()).ok()) ::_exit(10);
    // Set after db_init, so that only the move and the reopening run under it. With SIGXFSZ
    // ignored, a write past 131072 bytes fails with EFBIG (27) instead of killing the child.
    struct rlimit lim = {128 * 1024, 128 * 1024};
    ::setrlimit(RLIMIT_FSIZE, &lim);
    auto r = db_relocate(app_, state, tgt_.string());
    // Each check has its own exit code, since a failed assertion in the child would not reach the
    // parent: 11, for example, means that the move succeeded. _exit also skips the destructors,
    // which would delete the folder the parent still needs.
    if (r.ok()) ::_exit(11);
    if (r.error() != "File too large (os error 27)") ::_exit(12);
    if (!state.open || state.open->folder != cur_) ::_exit(13);
    auto q = db_query(state, "SELECT value FROM sync_state WHERE key = 'who'", json::array());
    if (!q.ok() || q.value() != json::parse(R"([["current"]])")) ::_exit(14);
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  // The exit code means something only after a normal exit, so a child killed by a signal is
  // caught first.
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0);

  EXPECT_EQ(read_file(database_file(cur_)), current_before);
  EXPECT_FALSE(fs::exists(database_file(tgt_))) << "a half-written copy must not be left for a later adoption";
  auto backups = backups_in(tgt_);
  // The target's old database was renamed before the copy began and stays under its backup name
  // after the failure, which is why no database file is expected in the folder even when there was
  // one before.
  ASSERT_EQ(backups.size(), target_has_db ? 1u : 0u);
  if (target_has_db) EXPECT_EQ(read_file(backups[0]), target_before);
}

INSTANTIATE_TEST_SUITE_P(TargetWithAndWithoutDatabase, CopyFailsPartWay, ::testing::Bool());

TEST_F(RelocateTest, TargetAndReopeningBothFail) {
  // Nothing open; the default folder holds a database of another key, so its copy does not
  // open at the target and it does not reopen either.
  key();
  make_db(default_data_dir(app_), "foreign", true, kKeyB);
  auto r = db_relocate(app_, state_, tgt_.string());
  ASSERT_FALSE(r.ok());
  // The second part is SQLite's own text for SQLITE_NOTADB, which is what a file encrypted with
  // another key looks like to it.
  EXPECT_EQ(r.error(), std::string(kWrongKeyPrefix) + "file is not a database");
  EXPECT_FALSE(state_.open);
  // With nothing open, a query must report kNotInitialized as an ordinary error.
  auto q = db_query(state_, "SELECT 1", json::array());
  EXPECT_EQ(q.ok() ? "" : q.error(), kNotInitialized);
}

}  // namespace
}  // namespace tallowind::db
