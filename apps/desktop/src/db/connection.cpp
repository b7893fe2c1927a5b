#include "db/connection.hpp"

#include <sqlite3.h>

namespace tallowind::db {

void Connection::close() {
  if (!db_) return;
  if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  // The log goes back into the database file, so that the file alone holds every write (a folder
  // move copies that one file).
  sqlite3_exec(db_, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
  sqlite3_close_v2(db_);
  db_ = nullptr;
}

Result<void> prepare(sqlite3* db, std::string_view sql, Statement& out, const char** tail) {
  sqlite3_stmt* raw = nullptr;
  int rc = sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &raw, tail);
  out.reset(raw);
  if (rc != SQLITE_OK) return fail(last_error(db));
  return {};
}

std::string last_error(sqlite3* db) {
  const char* msg = db ? sqlite3_errmsg(db) : nullptr;
  return msg ? msg : "out of memory";
}

}  // namespace tallowind::db
