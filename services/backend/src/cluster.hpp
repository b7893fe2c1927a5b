// A throw-away PostgreSQL 15 cluster in a temporary folder, for development and tests.
// PostgreSQL refuses to run as root, so as root the server runs as the `postgres` user.
#pragma once
#include <string>

namespace backend {

class EphemeralCluster {
 public:
  EphemeralCluster() = default;
  ~EphemeralCluster();
  EphemeralCluster(const EphemeralCluster&) = delete;
  EphemeralCluster& operator=(const EphemeralCluster&) = delete;

  void start();    // throws std::runtime_error with the reason
  void stop();     // idempotent; removes the folder
  void restart();  // fast restart, for fault tests
  std::string conninfo() const;
  int port() const { return port_; }
  const std::string& dir() const { return dir_; }

 private:
  void pg_ctl(const std::string& action, bool must_succeed);
  std::string dir_;
  int port_ = 0;
  bool running_ = false;
};

std::string postgres_bin_dir();
int free_local_port();

}  // namespace backend
