#pragma once
// An owned SQLCipher connection: dropping it closes the database (rolling back an open
// transaction first).
#include <string>
#include <string_view>

#include "common/owners.hpp"
#include "common/result.hpp"

struct sqlite3;

namespace tallowind::db {

class Connection {
 public:
  Connection() = default;
  explicit Connection(sqlite3* db) : db_(db) {}
  ~Connection() { close(); }
  Connection(Connection&& o) noexcept : db_(o.db_) { o.db_ = nullptr; }
  Connection& operator=(Connection&& o) noexcept {
    if (this != &o) {
      close();
      db_ = o.db_;
      o.db_ = nullptr;
    }
    return *this;
  }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  sqlite3* get() const { return db_; }
  explicit operator bool() const { return db_ != nullptr; }
  void close();

 private:
  sqlite3* db_ = nullptr;
};

// The engine's message for the last failure on db.
std::string last_error(sqlite3* db);

// Prepares the first statement of sql into out (empty when sql holds none); tail, when given,
// points after it. Fails with the engine's message.
Result<void> prepare(sqlite3* db, std::string_view sql, Statement& out, const char** tail = nullptr);

}  // namespace tallowind::db
