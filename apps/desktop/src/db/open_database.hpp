#pragma once
// What DbState holds, and the lock guard every command takes.
#include <exception>
#include <filesystem>
#include <mutex>

#include "db/connection.hpp"
#include "db/db_state.hpp"
#include "db/statement_cache.hpp"

namespace tallowind::db {

inline constexpr const char* kNotInitialized = "db not initialized - call db_init first";
inline constexpr const char* kPoisoned = "poisoned lock: another task failed inside";

struct OpenDatabase {
  Connection conn;
  std::filesystem::path folder;  // as the opening command got it, not resolved
  StatementCache statements;     // of conn; declared after it, so finalised before it closes
};

// Holds DbState's lock; a fault that unwinds through it marks the state poisoned.
class StateLock {
 public:
  explicit StateLock(DbState& s) : state_(s), guard_(s.lock), exceptions_(std::uncaught_exceptions()) {}
  ~StateLock() {
    if (std::uncaught_exceptions() > exceptions_) state_.poisoned = true;
  }
  StateLock(const StateLock&) = delete;
  StateLock& operator=(const StateLock&) = delete;
  bool poisoned() const { return state_.poisoned; }

 private:
  DbState& state_;
  std::lock_guard<std::mutex> guard_;
  int exceptions_;
};

}  // namespace tallowind::db
