#pragma once
// Statements the page sends again and again (the same INSERT for every row of an import, the same
// SELECT at each start) kept prepared on their connection: preparing costs more than running a
// one-row write. Only row reads and writes are kept; any other statement except the transaction's
// own (a schema change, a PRAGMA, a ROLLBACK that may undo a schema change) empties the cache, so a
// kept statement always runs against the schema it was prepared for.
#include <cstdint>
#include <string>
#include <unordered_map>

#include "common/owners.hpp"
#include "common/result.hpp"

struct sqlite3;
struct sqlite3_stmt;

namespace tallowind::db {

class StatementCache;

// A statement lent out for one run; when it ends the statement is reset, its bindings cleared, and
// it goes back to the cache (or is finalised, when the cache does not keep it).
class LentStatement {
 public:
  LentStatement() = default;
  LentStatement(LentStatement&& o) noexcept { *this = std::move(o); }
  LentStatement& operator=(LentStatement&& o) noexcept;
  LentStatement(const LentStatement&) = delete;
  LentStatement& operator=(const LentStatement&) = delete;
  ~LentStatement() { end(); }
  sqlite3_stmt* get() const { return kept_ ? kept_ : own_.get(); }

 private:
  friend class StatementCache;
  void end();
  sqlite3_stmt* kept_ = nullptr;  // the cache's own
  StatementCache* cache_ = nullptr;
  Statement own_;  // not kept: finalised when done
};

class StatementCache {
 public:
  static constexpr size_t kCapacity = 64;
  StatementCache() = default;
  StatementCache(const StatementCache&) = delete;
  StatementCache& operator=(const StatementCache&) = delete;
  // Exactly one statement of sql, kept from before or prepared now; anything after it other than
  // white space, comments and empty statements is refused. A statement that is not kept empties
  // the cache unless it only opens or ends a transaction.
  Result<LentStatement> lend(sqlite3* db, const std::string& sql);
  // Runs one of the host's own fixed statements (a savepoint of a batch), kept prepared apart:
  // they name no table, so no schema change touches them.
  Result<void> run_own(sqlite3* db, const char* sql);
  size_t size() const { return kept_.size(); }

 private:
  friend class LentStatement;
  struct Kept {
    Statement st;
    std::uint64_t used = 0;
  };
  void clear();
  void make_room();
  std::unordered_map<std::string, Kept> kept_;
  std::unordered_map<std::string, Statement> own_;
  sqlite3_stmt* lent_ = nullptr;  // at most one statement runs at a time (under the state's lock)
  std::uint64_t clock_ = 0;
};

// The first word of sql, upper-cased ("" when it starts with no letter).
std::string first_keyword(const std::string& sql);

}  // namespace tallowind::db
