#pragma once
// What DbState holds, and the lock guard every command takes.
#include <exception>
#include <sys/types.h>

#include <filesystem>
#include <mutex>
#include <string>

#include "common/result.hpp"

#include "db/connection.hpp"
#include "db/db_state.hpp"
#include "db/statement_cache.hpp"

namespace tallowind::db {

inline constexpr const char* kNotInitialized = "db not initialized - call db_init first";
inline constexpr const char* kPoisoned = "poisoned lock: another task failed inside";

// The start of the error a write gets once the file the connection opened is no longer the one at
// its path; the page treats it as the loss of its database.
inline constexpr const char* kFileGone = "database file is gone: ";
// The start of db_init's answer when the custom data folder in use is not there.
inline constexpr const char* kFolderMissing = "data folder is missing: ";

// Which file a connection opened: deleted or replaced under it, the file would still take writes
// and acknowledge them, into a copy that nobody opens again.
struct FileIdentity {
  dev_t dev = 0;
  ino_t ino = 0;
  std::string head;  // the first 16 bytes (the cipher's salt), once the file has them
};

FileIdentity identify_file(const std::filesystem::path& file);
// Whether `file` is still the one `known` describes; fills in the head once the file has one.
Result<void> still_in_place(const std::filesystem::path& file, FileIdentity& known);

struct OpenDatabase {
  OpenDatabase(Connection c, std::filesystem::path f);
  Connection conn;
  std::filesystem::path folder;  // as the opening command got it, not resolved
  FileIdentity file;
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
