#pragma once
// The named schema steps, applied in order; each applied name is recorded in
// __tallowind_migrations and never run again.
#include <span>
#include <string_view>

#include "common/result.hpp"

struct sqlite3;

namespace tallowind::db {

struct Migration {
  std::string_view name;
  std::string_view sql;  // one or more statements, run as one batch
};

// The steps of /schema, embedded at build time (generated source).
std::span<const Migration> embedded_migrations();

// Brings the schema up to date: every missing step in its own transaction. On failure the
// failing step leaves nothing behind and the engine's text is returned unchanged.
Result<void> run_migrations(sqlite3* db, std::span<const Migration> steps);

}  // namespace tallowind::db
