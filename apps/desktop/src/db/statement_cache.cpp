/*
 * Lends prepared statements keyed by their exact SQL text, so repeated text skips compiling. A
 * request is met from the kept ones, or compiled and then either stored or handed over for a
 * single use. The lent_ pointer marks the stored statement now in use, which eviction and clearing
 * pass over; ending the loan resets the statement and releases the mark.
 */
#include "db/statement_cache.hpp"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <climits>

#include "db/connection.hpp"

namespace tallowind::db {

namespace {

// Prepares exactly one statement; anything after it other than white space, comments and
// empty statements is refused before anything runs.
Result<void> prepare_one(sqlite3* db, const std::string& sql, Statement& out) {
  if (sql.size() > INT_MAX) return fail("string or blob too big");
  // SQLite stops reading at a NUL byte, so text behind one would escape the check of the tail
  // below.
  if (sql.find('\0') != std::string::npos) return fail("SQL text holds a NUL byte");
  const char* end = sql.data() + sql.size();
  const char* tail = nullptr;
  if (auto p = prepare(db, std::string_view(sql.data(), sql.size()), out, &tail); !p) return p;
  if (!out) return fail("no SQL statement given");
  // Blank or comment-only text compiles to no statement, so "SELECT 1; -- x" passes while "SELECT
  // 1; SELECT 2" fails.
  while (tail && tail < end) {
    Statement next;
    const char* after = nullptr;
    if (auto p = prepare(db, std::string_view(tail, static_cast<size_t>(end - tail)), next, &after); !p) return p;
    if (next) return fail("Multiple statements provided");
    if (!after || after <= tail) break;
    tail = after;
  }
  return {};
}

bool is_kept_kind(const std::string& word) {
  return word == "SELECT" || word == "INSERT" || word == "UPDATE" || word == "DELETE" || word == "REPLACE" ||
         word == "WITH" || word == "VALUES";
}

// These change no schema: running one leaves the kept statements as they are.
bool leaves_schema(const std::string& word) {
  return word == "BEGIN" || word == "COMMIT" || word == "END" || word == "SAVEPOINT" || word == "RELEASE";
}

}  // namespace

std::string first_keyword(const std::string& sql) {
  size_t i = sql.find_first_not_of(" \t\r\n");
  std::string word;
  while (i != std::string::npos && i < sql.size() && std::isalpha(static_cast<unsigned char>(sql[i])))
    word += static_cast<char>(std::toupper(static_cast<unsigned char>(sql[i++])));
  return word;
}

LentStatement& LentStatement::operator=(LentStatement&& o) noexcept {
  if (this != &o) {
    // The loan held here ends before it is overwritten, and clearing o's pointers keeps its
    // destructor from ending the moved one.
    end();
    kept_ = o.kept_;
    cache_ = o.cache_;
    own_ = std::move(o.own_);
    o.kept_ = nullptr;
    o.cache_ = nullptr;
  }
  return *this;
}

void LentStatement::end() {
  if (sqlite3_stmt* st = get()) {
    // A statement left mid-way holds its read open; reset ends it. Its error was read before.
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
  }
  // An own statement has a null kept_, so ending it leaves another statement's mark alone.
  if (cache_ && cache_->lent_ == kept_) cache_->lent_ = nullptr;
  kept_ = nullptr;
  cache_ = nullptr;
  own_ = Statement();
}

void StatementCache::clear() {
  // The one lent out (if any) stays until it comes back; nothing else runs meanwhile.
  for (auto it = kept_.begin(); it != kept_.end();) it = it->second.st.get() == lent_ ? std::next(it) : kept_.erase(it);
}

// Drops the entry with the lowest use stamp: at 64 kept, one goes and the coming insert makes 64
// again.
void StatementCache::make_room() {
  while (kept_.size() >= kCapacity) {
    auto oldest = kept_.end();
    for (auto it = kept_.begin(); it != kept_.end(); ++it)
      if (it->second.st.get() != lent_ && (oldest == kept_.end() || it->second.used < oldest->second.used)) oldest = it;
    if (oldest == kept_.end()) return;
    kept_.erase(oldest);
  }
}

Result<LentStatement> StatementCache::lend(sqlite3* db, const std::string& sql) {
  LentStatement out;
  out.cache_ = this;
  if (auto it = kept_.find(sql); it != kept_.end() && it->second.st.get() != lent_) {
    it->second.used = ++clock_;
    out.kept_ = lent_ = it->second.st.get();
    return out;
  }
  Statement st;
  if (auto p = prepare_one(db, sql, st); !p) return fail(p.error());
  const std::string word = first_keyword(sql);
  // SQL that opens with a comment yields the keyword "", so even a SELECT behind one is used once
  // and empties the cache.
  if (!is_kept_kind(word) || lent_) {
    if (!leaves_schema(word) && !is_kept_kind(word)) clear();
    out.own_ = std::move(st);
    return out;
  }
  make_room();
  auto& kept = kept_[sql];
  kept.st = std::move(st);
  kept.used = ++clock_;
  out.kept_ = lent_ = kept.st.get();
  return out;
}

Result<void> StatementCache::run_own(sqlite3* db, const char* sql) {
  auto& st = own_[sql];
  if (!st) {
    if (auto p = prepare(db, sql, st); !p) return p;
  }
  const int rc = sqlite3_step(st.get());
  Result<void> out;
  // The message is read before the reset, a further call on the connection that could replace it.
  if (rc != SQLITE_DONE && rc != SQLITE_ROW) out = fail(last_error(db));
  sqlite3_reset(st.get());
  return out;
}

}  // namespace tallowind::db
