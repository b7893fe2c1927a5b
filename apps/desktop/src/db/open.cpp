#include "db/open.hpp"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <mutex>

#include "common/secret.hpp"
#include "db/file_ops.hpp"
#include "db/key_file.hpp"
#include "db/paths.hpp"

namespace tallowind::db {

namespace {

// SQLCipher logs every failed decryption to stderr; a wrong key is reported to the page as the
// command's error text instead. The level is process-wide, so one quiet connection suffices.
void silence_cipher_log() {
  static std::once_flag once;
  std::call_once(once, [] {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_MEMORY, nullptr) == SQLITE_OK)
      sqlite3_exec(db, "PRAGMA cipher_log_level = NONE", nullptr, nullptr, nullptr);
    sqlite3_close_v2(db);
  });
}

bool has_plain_sqlite_header(const std::filesystem::path& file) {
  static constexpr char kHeader[16] = {'S', 'Q', 'L', 'i', 't', 'e', ' ', 'f',
                                       'o', 'r', 'm', 'a', 't', ' ', '3', '\0'};
  char head[16] = {};
  std::ifstream in(file, std::ios::binary);
  return in.read(head, sizeof head) && std::memcmp(head, kHeader, sizeof head) == 0;
}

// A failure of the disk or of its permissions rather than of the file's contents.
bool is_storage_fault(int rc) {
  switch (rc & 0xff) {
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_CANTOPEN:
    case SQLITE_IOERR:
    case SQLITE_FULL:
      return true;
    default:
      return false;
  }
}

bool writable(const std::filesystem::path& p) {
  return ::faccessat(AT_FDCWD, p.c_str(), W_OK, AT_EACCESS) == 0 || errno == ENOENT;
}

std::string cannot_save(const std::filesystem::path& folder, int rc, int err, const std::string& detail) {
  const char* why = "the disk could not be written";
  if ((rc & 0xff) == SQLITE_FULL || err == ENOSPC || err == EDQUOT)
    why = "the disk is full";
  else if ((rc & 0xff) == SQLITE_READONLY || (rc & 0xff) == SQLITE_PERM || err == EROFS || err == EACCES ||
           err == EPERM || !writable(folder) || !writable(database_file(folder)))
    why = "the folder or the database file is read-only";
  return "cannot save to the database in " + folder.string() + ": " + why + " (" + detail + ")";
}

std::string cannot_save(sqlite3* db, int rc, const std::filesystem::path& folder) {
  return cannot_save(folder, rc, sqlite3_system_errno(db), last_error(db));
}

// Whether the folder's disk has room for a change (a few pages of the log), as its writer counts.
bool room_for_a_change(const std::filesystem::path& folder) {
  constexpr unsigned long long kRoom = 64 << 10;
  struct statvfs vs{};
  if (::statvfs(folder.c_str(), &vs) != 0) return true;  // unknown: the writes will tell
  const unsigned long long blocks = ::geteuid() == 0 ? vs.f_bfree : vs.f_bavail;
  return blocks * vs.f_frsize >= kRoom;
}

// A database that cannot take a change opens and reads normally, and only the first change, in
// the middle of a session, would fail and be lost. So the opening makes sure a change can be saved:
// the engine must get the write lock, which a read-only file or folder refuses, and the folder must
// have room for a change; a write in a rolled-back transaction would not notice a full disk, as
// the write-ahead log gets its pages only at a commit.
Result<void> prove_writable(sqlite3* db, const std::filesystem::path& folder) {
  if (sqlite3_db_readonly(db, "main") == 1)
    return fail(cannot_save(folder, SQLITE_READONLY, 0, "the database was opened read-only"));
  if (sqlite3_exec(db, "BEGIN IMMEDIATE; ROLLBACK;", nullptr, nullptr, nullptr) != SQLITE_OK) {
    std::string text = cannot_save(db, sqlite3_extended_errcode(db), folder);
    if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    return fail(text);
  }
  if (!room_for_a_change(folder)) return fail(cannot_save(folder, SQLITE_FULL, ENOSPC, "less than 64 KiB free"));
  return {};
}

}  // namespace

Result<Connection> open_and_migrate(const std::filesystem::path& data_dir, const std::string& key) {
  return open_and_migrate(data_dir, key, embedded_migrations());
}

Result<Connection> open_and_migrate(const std::filesystem::path& data_dir, const std::string& key,
                                    std::span<const Migration> steps) {
  auto made = create_folder(data_dir);
  if (!made) return fail(made.error());
  const auto file = database_file(data_dir);
  const std::string& name = file.native();
  if (name.find('\0') != std::string::npos) return fail("database path holds a NUL byte");
  // A FIFO or a device in the file's place would block the first read for good.
  if (struct stat st{}; ::stat(name.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
    return fail("the database file " + file.string() + " is not a regular file");

  // The engine gives its journal and write-ahead log the database file's mode. Best effort: when
  // the file cannot be made here, opening it below says why.
  (void)create_private_file(file);
  silence_cipher_log();
  sqlite3* raw = nullptr;
  int rc = sqlite3_open_v2(name.c_str(), &raw,
                           SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX,
                           nullptr);
  Connection conn(raw);
  if (rc != SQLITE_OK) return fail(raw ? last_error(raw) : std::string(sqlite3_errstr(rc)));
  sqlite3* db = conn.get();
  sqlite3_busy_timeout(db, 5000);
  sqlite3_extended_result_codes(db, 1);
  sqlite3_limit(db, SQLITE_LIMIT_ATTACHED, 0);
  if (sqlite3_limit(db, SQLITE_LIMIT_ATTACHED, -1) != 0) return fail("SQLITE_LIMIT_ATTACHED is invalid");

  // Raw-key form: the 32 bytes go to the cipher as they are, no passphrase derivation.
  {
    const Secret pragma("PRAGMA key = \"x'" + key + "'\";");
    rc = sqlite3_exec(db, pragma.text().c_str(), nullptr, nullptr, nullptr);
  }
  if (rc != SQLITE_OK) return fail(last_error(db));

  // The first statement that reads the file: a wrong key is caught before anything is written.
  {
    Statement st;
    rc = prepare(db, "SELECT count(*) FROM sqlite_master", st) ? SQLITE_OK : SQLITE_ERROR;
    if (rc == SQLITE_OK) rc = sqlite3_step(st.get());
    std::string err = rc == SQLITE_ROW ? "" : (rc == SQLITE_DONE ? "no row" : last_error(db));
    if (rc != SQLITE_ROW) {
      // In a folder that cannot be written, the first read already fails (the write-ahead log's
      // index is a file of its own): that is no sign of a wrong key.
      if (const int code = sqlite3_extended_errcode(db); is_storage_fault(code))
        return fail(cannot_save(db, code, data_dir));
      std::string text = kWrongKeyPrefix + err;
      if (has_plain_sqlite_header(file))
        text += " (" + file.string() +
                " is a plain, unencrypted SQLite database, such as the browser version writes; the desktop"
                " program opens only its own encrypted file)";
      return fail(text);
    }
  }

  // A write-ahead log with synchronous=NORMAL, the engine's advice for applications: a commit is
  // one append to the log instead of the rollback journal's several flushes; a committed write
  // survives the program being killed, and writes reach the disk in the order they were made.
  if (sqlite3_exec(db, "PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL;", nullptr, nullptr, nullptr) !=
      SQLITE_OK)
    return fail(last_error(db));
  if (auto w = prove_writable(db, data_dir); !w) return fail(w.error());

  auto migrated = run_migrations(db, steps);
  if (!migrated) return fail(migrated.error());
  return conn;
}

}  // namespace tallowind::db
