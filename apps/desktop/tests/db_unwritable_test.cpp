// A database that cannot take a change is refused at db_init, with the reason in plain words, and
// is left as it was: a read-only mount of the file or of its folder, a full disk, and a disk with
// room for the log's index only, where the database opens and reads normally. Each case runs in a child with a mount namespace of its own, so its mounts need no
// privilege outside it and go away with it.
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>

#include "db/commands.hpp"
#include "db/open.hpp"
#include "db/open_database.hpp"
#include "db/paths.hpp"
#include "db_test_support.hpp"

namespace tallowind::db {
namespace {

using namespace testing;
using json = nlohmann::json;

bool put(const char* file, const std::string& text) {
  int fd = ::open(file, O_WRONLY | O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  return ::close(fd) == 0 && ok;
}

// Root needs only a mount namespace; anyone else becomes root of a user namespace of their own.
std::string enter_mount_namespace() {
  const uid_t uid = ::getuid();
  const gid_t gid = ::getgid();
  if (uid == 0 ? ::unshare(CLONE_NEWNS) != 0 : ::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
    return std::string("unshare: ") + std::strerror(errno);
  if (uid != 0 && !(put("/proc/self/setgroups", "deny") && put("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") &&
                    put("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1")))
    return std::string("id maps: ") + std::strerror(errno);
  if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
    return std::string("private mounts: ") + std::strerror(errno);
  return "";
}

// Runs body in a forked child inside its own mount namespace: {"skip": why} when the system
// gives none, else what body answered.
json in_mount_namespace(const std::function<json()>& body) {
  int out[2];
  if (::pipe(out) != 0) return {{"skip", "pipe"}};
  pid_t child = ::fork();
  if (child == 0) {
    ::close(out[0]);
    json answer;
    try {
      std::string why = enter_mount_namespace();
      answer = why.empty() ? body() : json{{"skip", why}};
    } catch (const std::exception& e) {
      answer = {{"fault", e.what()}};
    }
    const std::string text = answer.dump();
    (void)!::write(out[1], text.data(), text.size());
    ::_exit(0);
  }
  ::close(out[1]);
  std::string text;
  char buf[4096];
  for (ssize_t n; (n = ::read(out[0], buf, sizeof buf)) != 0;) {
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) break;
    text.append(buf, static_cast<size_t>(n));
  }
  ::close(out[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  return json::parse(text, nullptr, false);
}

bool bind_read_only(const fs::path& p) {
  if (::mount(p.c_str(), p.c_str(), nullptr, MS_BIND, nullptr) != 0) return false;
  // A remount in a user namespace must keep the flags the mount below was given.
  struct statvfs vs{};
  if (::statvfs(p.c_str(), &vs) != 0) return false;
  unsigned long flags = MS_REMOUNT | MS_BIND | MS_RDONLY;
  if (vs.f_flag & ST_NOSUID) flags |= MS_NOSUID;
  if (vs.f_flag & ST_NODEV) flags |= MS_NODEV;
  if (vs.f_flag & ST_NOEXEC) flags |= MS_NOEXEC;
  if (vs.f_flag & ST_NOATIME) flags |= MS_NOATIME;
  if (vs.f_flag & ST_NODIRATIME) flags |= MS_NODIRATIME;
  if (vs.f_flag & ST_RELATIME) flags |= MS_RELATIME;
  return ::mount(nullptr, p.c_str(), nullptr, flags, nullptr) == 0;
}

// Fills the file system of dir until `keep` bytes are left (0: until it refuses).
bool fill(const fs::path& file, size_t keep) {
  struct statvfs vs{};
  if (::statvfs(file.parent_path().c_str(), &vs) != 0) return false;
  size_t left = static_cast<size_t>(vs.f_bavail) * vs.f_frsize;
  if (left < keep) return false;
  left -= keep;
  int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  const std::string chunk(64 << 10, 'x');
  while (keep == 0 || left > 0) {
    ssize_t w = ::write(fd, chunk.data(), keep == 0 ? chunk.size() : std::min(left, chunk.size()));
    if (w <= 0) break;
    if (keep) left -= static_cast<size_t>(w);
  }
  ::close(fd);
  return keep == 0 || left == 0;
}

class UnwritableTest : public TempDirTest {};

TEST_F(UnwritableTest, AnUnwritableDatabaseIsRefusedAtInitWithTheReasonAndKept) {
  const std::string read_only = "the folder or the database file is read-only";
  const std::string full = "the disk is full";
  using Step = std::function<bool(const fs::path& app, const fs::path& data)>;
  struct Case {
    const char* name;
    bool on_small_disk;
    Step spoil;  // makes the database unwritable
    Step mend;
    std::string reason;
  } cases[] = {
      {"read-only database file", false, [](auto&, auto& data) { return bind_read_only(database_file(data)); },
       [](auto&, auto& data) { return ::umount(database_file(data).c_str()) == 0; }, read_only},
      {"read-only data folder", false, [](auto&, auto& data) { return bind_read_only(data); },
       [](auto&, auto& data) { return ::umount(data.c_str()) == 0; }, read_only},
      {"full disk", true, [](auto& app, auto&) { return fill(app / "filler", 0); },
       [](auto& app, auto&) { return fs::remove(app / "filler"); }, full},
      {"room for the index only", true, [](auto& app, auto&) { return fill(app / "filler", 32 << 10); },
       [](auto& app, auto&) { return fs::remove(app / "filler"); }, full},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path app = root_ / ("app" + std::to_string(n++));
    const fs::path data = default_data_dir(app);
    fs::create_directories(app);
    json r = in_mount_namespace([&]() -> json {
      if (c.on_small_disk && ::mount("tmpfs", app.c_str(), "tmpfs", 0, "size=4m,mode=0700") != 0)
        return {{"skip", std::string("tmpfs: ") + std::strerror(errno)}};
      json out;
      {
        DbState state;
        auto first = db_init(app, state, std::nullopt);
        if (!first) return {{"fault", "first init: " + first.error()}};
        if (auto w = db_execute(state, "INSERT INTO sync_state (key, value) VALUES ('k', 'kept')", json::array()); !w)
          return {{"fault", "first write: " + w.error()}};
      }
      const std::string before = read_file(database_file(data));
      if (!c.spoil(app, data)) return {{"fault", std::string("spoiling: ") + std::strerror(errno)}};
      {
        DbState state;
        auto refused = db_init(app, state, std::nullopt);
        out["error"] = refused ? "" : refused.error();
        out["opened"] = state.open != nullptr;
      }
      out["unchanged"] = read_file(database_file(data)) == before;
      if (!c.mend(app, data)) return {{"fault", std::string("mending: ") + std::strerror(errno)}};
      DbState state;
      auto again = db_init(app, state, std::nullopt);
      out["reopened"] = again ? "" : again.error();
      if (again) {
        auto rows = db_query(state, "SELECT value FROM sync_state WHERE key = 'k'", json::array());
        out["rows"] = rows ? rows.value() : json(rows.error());
      }
      return out;
    });
    ASSERT_TRUE(r.is_object()) << "the child answered nothing";
    if (r.contains("skip")) GTEST_SKIP() << "no mount namespace here: " << r["skip"].get<std::string>();
    ASSERT_FALSE(r.contains("fault")) << r.dump();
    const std::string error = r["error"];
    EXPECT_EQ(error.rfind("cannot save to the database in " + data.string() + ": " + c.reason, 0), 0u) << error;
    EXPECT_EQ(error.find(kWrongKeyPrefix), std::string::npos) << error;
    EXPECT_EQ(r["opened"], false);
    EXPECT_EQ(r["unchanged"], true);
    EXPECT_EQ(r["reopened"], "");
    EXPECT_EQ(r["rows"], json::parse(R"([["kept"]])"));
  }
}


// A first start that makes the key but cannot make the database leaves no key behind: the next
// start would take the empty folder for a database that went missing.
TEST_F(UnwritableTest, AFirstStartThatCannotMakeTheDatabaseLeavesNoKey) {
  const fs::path app = root_ / "first";
  const fs::path data = default_data_dir(app);
  fs::create_directories(data);
  json r = in_mount_namespace([&]() -> json {
    if (!bind_read_only(data)) return {{"fault", std::string("read-only mount: ") + std::strerror(errno)}};
    json out;
    {
      DbState state;
      auto refused = db_init(app, state, std::nullopt);
      out["error"] = refused ? "" : refused.error();
    }
    out["key left"] = fs::exists(key_file_path(app));
    if (::umount(data.c_str()) != 0) return {{"fault", std::string("umount: ") + std::strerror(errno)}};
    DbState state;
    auto again = db_init(app, state, std::nullopt);
    out["again"] = again ? "" : again.error();
    return out;
  });
  ASSERT_TRUE(r.is_object()) << "the child answered nothing";
  if (r.contains("skip")) GTEST_SKIP() << "no mount namespace here: " << r["skip"].get<std::string>();
  ASSERT_FALSE(r.contains("fault")) << r.dump();
  EXPECT_NE(r["error"], "");
  EXPECT_EQ(r["key left"], false);
  EXPECT_EQ(r["again"], "");
}

// The database file or the key file faulted under the program: deleted or replaced while it runs,
// emptied, or a FIFO in a file's place. Each is an error that names the file; no write is
// acknowledged into a file that is gone, and nothing at the path is made or written over. Each case
// runs in a child of its own (an alarm ends one that blocks).
TEST_F(UnwritableTest, FilesFaultedUnderTheProgramAreErrorsAndNothingIsOverwritten) {
  const std::string gone = "database file is gone: ";
  const std::string missing = "is missing or empty, though its key exists";
  using Step = std::function<bool(const fs::path& app, const fs::path& data)>;
  const auto no_step = [](auto&, auto&) { return true; };
  struct Case {
    const char* name;
    Step while_running;  // done to the files between an acknowledged write and the next one
    std::string write_error;
    Step before_restart;
    std::string restart_error;  // empty: the restart opens what is at the path, with these rows
    json rows = json::array();
  } cases[] = {
      {"database deleted", [](auto&, auto& data) { return fs::remove(database_file(data)); }, gone, no_step, missing},
      {"database replaced by another file",
       [](auto&, auto& data) {
         fs::copy_file(database_file(data), data / "copy");
         fs::rename(data / "copy", database_file(data));
         return true;
       },
       // The copy was taken before the log's pages reached the file; the refused writes are in neither.
       gone, no_step, ""},
      // Closing the connection writes the log's pages back into the emptied file.
      {"database emptied in place",
       [](auto&, auto& data) { return ::truncate(database_file(data).c_str(), 0) == 0; }, gone, no_step, "",
       json::parse(R"([["acknowledged"]])")},
      {"database emptied while stopped", no_step, "",
       [](auto&, auto& data) { return ::truncate(database_file(data).c_str(), 0) == 0; }, missing},
      {"FIFO in place of the key file", no_step, "",
       [](auto& app, auto&) { return fs::remove(key_file_path(app)) && ::mkfifo(key_file_path(app).c_str(), 0600) == 0; },
       "stored database key file is not a regular file"},
      {"FIFO in place of the database file", no_step, "",
       [](auto&, auto& data) { return fs::remove(database_file(data)) && ::mkfifo(database_file(data).c_str(), 0600) == 0; },
       "is not a regular file"},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path app = root_ / ("faults" + std::to_string(n++));
    const fs::path data = default_data_dir(app);
    fs::create_directories(app);
    json r = in_mount_namespace([&]() -> json {
      ::alarm(30);
      json out;
      const auto write = [](DbState& s, const char* value) {
        auto w = db_execute(s, std::string("INSERT INTO sync_state (key, value) VALUES ('") + value + "', 'v')", json::array());
        return w ? std::string() : w.error();
      };
      {
        DbState state;
        if (auto first = db_init(app, state, std::nullopt); !first) return {{"fault", "first init: " + first.error()}};
        if (auto w = write(state, "acknowledged"); !w.empty()) return {{"fault", "first write: " + w}};
        if (!c.while_running(app, data)) return {{"fault", std::string("while running: ") + std::strerror(errno)}};
        const std::string before = read_file(database_file(data));
        out["write"] = write(state, "after");
        auto batch = db_execute_batch(state, json::parse(R"j([{"sql": "INSERT INTO sync_state (key, value) VALUES ('b', 'v')", "params": []}])j"));
        out["batch"] = batch ? "" : batch.error();
        out["unchanged"] = read_file(database_file(data)) == before;
      }
      if (!c.before_restart(app, data)) return {{"fault", std::string("before restart: ") + std::strerror(errno)}};
      struct stat key_before{}, db_before{};
      ::lstat(key_file_path(app).c_str(), &key_before);
      const bool had_db = ::lstat(database_file(data).c_str(), &db_before) == 0;
      DbState state;
      auto again = db_init(app, state, std::nullopt);
      out["restart"] = again ? "" : again.error();
      struct stat key_after{}, db_after{};
      ::lstat(key_file_path(app).c_str(), &key_after);
      const bool has_db = ::lstat(database_file(data).c_str(), &db_after) == 0;
      out["files kept"] = key_after.st_ino == key_before.st_ino && key_after.st_mode == key_before.st_mode &&
                          has_db == had_db && (!had_db || (db_after.st_ino == db_before.st_ino && db_after.st_size == db_before.st_size &&
                                                           db_after.st_mode == db_before.st_mode));
      if (again) {
        auto rows = db_query(state, "SELECT key FROM sync_state WHERE key IN ('acknowledged', 'after', 'b') ORDER BY key", json::array());
        out["rows"] = rows ? rows.value() : json(rows.error());
      }
      return out;
    });
    ASSERT_TRUE(r.is_object()) << "the child answered nothing";
    if (r.contains("skip")) GTEST_SKIP() << "no mount namespace here: " << r["skip"].get<std::string>();
    ASSERT_FALSE(r.contains("fault")) << r.dump();
    const std::string write = r["write"], batch = r["batch"], restart = r["restart"];
    if (c.write_error.empty()) {
      EXPECT_EQ(write, "");
    } else {
      EXPECT_EQ(write.rfind(c.write_error + database_file(data).string(), 0), 0u) << write;
      EXPECT_EQ(batch.rfind(c.write_error, 0), 0u) << batch;
      EXPECT_EQ(r["unchanged"], true) << "a refused write changed the file at the path";
    }
    if (c.restart_error.empty()) {
      EXPECT_EQ(restart, "");
      EXPECT_EQ(r["rows"], c.rows);
    } else {
      EXPECT_NE(restart.find(c.restart_error), std::string::npos) << restart;
      EXPECT_EQ(r["files kept"], true) << "the restart made or changed a file";
    }
  }
}

}  // namespace
}  // namespace tallowind::db
