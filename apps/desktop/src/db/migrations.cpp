/*
 * Brings a database's schema up to date by running the steps that its bookkeeping table does not
 * list yet. run_migrations makes that table, then asks is_applied about each step in the given
 * order and passes the missing ones to apply, which commits a step's SQL together with its record.
 * The first failure ends the run; earlier steps stay committed, so the next run resumes at the
 * failed one.
 */
#include "db/migrations.hpp"

#include <sqlite3.h>

#include <string>

#include "db/connection.hpp"
#include "db/file_ops.hpp"

namespace tallowind::db {

namespace {

constexpr const char* kBookkeeping =
    "CREATE TABLE IF NOT EXISTS __tallowind_migrations (name TEXT PRIMARY KEY, applied_at TEXT NOT NULL);";

Result<bool> is_applied(sqlite3* db, std::string_view name) {
  Statement st;
  if (auto p = prepare(db, "SELECT count(*) FROM __tallowind_migrations WHERE name = ?1", st); !p)
    return fail(p.error());
  if (sqlite3_bind_text(st.get(), 1, name.data(), static_cast<int>(name.size()), SQLITE_STATIC) != SQLITE_OK ||
      sqlite3_step(st.get()) != SQLITE_ROW)
    return fail(last_error(db));
  return sqlite3_column_int64(st.get(), 0) > 0;
}

Result<void> apply(sqlite3* db, const Migration& m) {
  if (sqlite3_exec(db, "BEGIN DEFERRED", nullptr, nullptr, nullptr) != SQLITE_OK) return fail(last_error(db));
  // The message is copied before ROLLBACK, which would replace it. Some errors make the engine
  // roll back by itself, hence the autocommit check.
  auto failed = [&]() -> Result<void> {
    std::string err = last_error(db);
    if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    return fail(err);
  };
  // sqlite3_exec needs a terminating NUL, which a string_view does not promise. A step's SQL must
  // not begin a transaction itself, as one is already open.
  std::string batch(m.sql);
  if (sqlite3_exec(db, batch.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) return failed();
  {
    Statement st;
    std::string at = std::to_string(unix_millis());
    if (!prepare(db, "INSERT INTO __tallowind_migrations (name, applied_at) VALUES (?1, ?2)", st) ||
        sqlite3_bind_text(st.get(), 1, m.name.data(), static_cast<int>(m.name.size()), SQLITE_STATIC) != SQLITE_OK ||
        sqlite3_bind_text(st.get(), 2, at.c_str(), -1, SQLITE_TRANSIENT) != SQLITE_OK ||
        sqlite3_step(st.get()) != SQLITE_DONE)
      return failed();
  }
  if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) return failed();
  return {};
}

}  // namespace

Result<void> run_migrations(sqlite3* db, std::span<const Migration> steps) {
  if (sqlite3_exec(db, kBookkeeping, nullptr, nullptr, nullptr) != SQLITE_OK) return fail(last_error(db));
  for (const auto& m : steps) {
    auto applied = is_applied(db, m.name);
    if (!applied) return fail(applied.error());
    if (applied.value()) continue;
    auto r = apply(db, m);
    if (!r) return r;
  }
  return {};
}

}  // namespace tallowind::db
