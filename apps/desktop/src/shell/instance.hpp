#pragma once
// One process per per-app data folder (the key file's, the web view's storage, the default data
// folder): the first start holds a lock beside the key file and listens on a socket there; a later
// start asks it to bring its window forward and ends, so two processes never share a database.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "common/result.hpp"

namespace tallowind::shell {

class Instance {
 public:
  ~Instance();
  Instance(const Instance&) = delete;
  Instance& operator=(const Instance&) = delete;

  // The running window's turn to come forward, with the later start's startup notification id
  // (empty without one). Served on the default main context.
  void listen(std::function<void(const std::string& startup_id)> raise);

  struct Impl;

 private:
  Instance() = default;
  friend struct InstanceClaim;
  std::unique_ptr<Impl> impl_;
};

struct InstanceClaim {
  // The lock, when this start is the first; none when another one runs.
  std::unique_ptr<Instance> first;
  // Without `first`: why this start is to end, when the running one could not be asked to come forward (or,
  // under a driver, did not end); empty when it was asked.
  std::string refused;
  // `wait`: a start whose window a driver controls waits for the lock (a test's last program still
  // ending) rather than handing over. startup_id goes to the running one. An error: no lock can be had
  // here at all (a read-only folder, a file system without locks).
  static Result<InstanceClaim> claim(const std::filesystem::path& app_data_dir, bool wait,
                                     const std::string& startup_id);
};

}  // namespace tallowind::shell
