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
  // The lock, when this start is the first; none when the running one was asked to come forward.
  std::unique_ptr<Instance> first;
  // `wait`: a start whose window a driver controls waits for the lock (a test's last program still
  // ending) rather than handing over. startup_id goes to the running one.
  static Result<InstanceClaim> claim(const std::filesystem::path& app_data_dir, bool wait,
                                     const std::string& startup_id);
};

}  // namespace tallowind::shell
