#pragma once
#include <memory>
#include <mutex>

namespace tallowind::db {

struct OpenDatabase;  // connection plus its data folder; defined by the database module

// The host's one lock of its own: an optional open database and the folder it lives in.
struct DbState {
  std::mutex lock;
  std::unique_ptr<OpenDatabase> open;
  // Set when a command failed inside the lock by an unexpected fault; from then on every
  // command refuses, since the pair may be half changed.
  bool poisoned = false;
  DbState();
  ~DbState();
};

}  // namespace tallowind::db
