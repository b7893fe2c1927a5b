/*
 * Runs a throwaway PostgreSQL server out of one temporary folder that holds its data, logs and
 * socket. Starting creates the folder, runs initdb, adds settings and launches the server through
 * pg_ctl; conninfo is meaningful only after that. Stopping, which the destructor also does, shuts
 * the server down and deletes the folder. dir_ records that there is something to delete and
 * running_ that there is a server to stop.
 */
#include "cluster.hpp"

#include "util.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <vector>

namespace backend {

namespace fs = std::filesystem;

std::string postgres_bin_dir() {
  if (const char* d = std::getenv("TALLOWIND_PG_BIN"); d && *d) return d;
  return "/usr/lib/postgresql/15/bin";
}

// Binding to port 0 lets the kernel pick a free port, and getsockname reads it back. The socket is
// closed again because the server must bind the port itself.
int free_local_port() {
  int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = 0;
  if (bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    close(s);
    throw std::runtime_error("no free port on 127.0.0.1");
  }
  socklen_t len = sizeof a;
  getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
  close(s);
  return ntohs(a.sin_port);
}

namespace {

// Runs a program without a shell; as root, through runuser as the postgres user.
int run(const std::vector<std::string>& argv_in, const std::string& log_path) {
  std::vector<std::string> argv;
  if (geteuid() == 0) {
    // PostgreSQL's server programs refuse to run as root, hence the change of user.
    argv = {"runuser", "-u", "postgres", "--"};
  }
  argv.insert(argv.end(), argv_in.begin(), argv_in.end());
  pid_t pid = fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    if (!log_path.empty()) {
      FILE* f = fopen(log_path.c_str(), "a");
      if (f) {
        dup2(fileno(f), 1);
        dup2(fileno(f), 2);
      }
    }
    std::vector<char*> args;
    for (auto& a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
  }
  // A program that could not be executed gives 127, and one killed by a signal gives -1, so only 0
  // means success.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

EphemeralCluster::~EphemeralCluster() {
  try {
    stop();
  } catch (...) {
  }
}

void EphemeralCluster::start() {
  std::string base = fs::temp_directory_path().string() + "/tallowind-pg-XXXXXX";
  // mkdtemp replaces the X characters in place, so it needs a writable, null-terminated buffer.
  std::vector<char> tmpl(base.begin(), base.end());
  tmpl.push_back('\0');
  if (!mkdtemp(tmpl.data())) throw std::runtime_error("cannot create a temporary folder");
  dir_ = tmpl.data();
  if (geteuid() == 0) {
    passwd* pw = getpwnam("postgres");
    if (!pw) throw std::runtime_error("the postgres system user is missing");
    if (chown(dir_.c_str(), pw->pw_uid, pw->pw_gid) != 0) throw std::runtime_error("cannot hand the folder to postgres");
  }
  chmod(dir_.c_str(), 0700);
  // TCP connections need a password that nobody else knows; the socket in the private folder is trusted.
  std::string pwfile = dir_ + "/pw";
  {
    std::ofstream f(pwfile);
    f << random_token(24) << "\n";
  }
  if (geteuid() == 0) {
    passwd* pw = getpwnam("postgres");
    if (chown(pwfile.c_str(), pw->pw_uid, pw->pw_gid) != 0) throw std::runtime_error("cannot hand the file to postgres");
  }
  chmod(pwfile.c_str(), 0600);
  std::string bin = postgres_bin_dir();
  std::string log = dir_ + "/initdb.log";
  if (run({bin + "/initdb", "-D", dir_ + "/data", "-U", "postgres", "--auth-local=trust",
           "--auth-host=scram-sha-256", "--pwfile=" + pwfile, "-E", "UTF8", "--locale=C", "--no-sync"},
          log) != 0)
    throw std::runtime_error("initdb failed (see " + log + ")");
  // initdb has already stored the password as a hash, so the plain copy can go.
  fs::remove(pwfile);
  port_ = free_local_port();
  {
    // PostgreSQL reads this file after postgresql.conf, so these values win. Durability is
    // switched off for speed, which suits data that is deleted on stop.
    std::ofstream conf(dir_ + "/data/postgresql.auto.conf", std::ios::app);
    conf << "listen_addresses = '127.0.0.1'\n"
         << "port = " << port_ << "\n"
         << "unix_socket_directories = '" << dir_ << "'\n"
         << "fsync = off\nsynchronous_commit = off\nfull_page_writes = off\n"
         << "max_connections = 200\nshared_buffers = '64MB'\n";
  }
  pg_ctl("start", true);
  running_ = true;
}

void EphemeralCluster::pg_ctl(const std::string& action, bool must_succeed) {
  std::vector<std::string> argv = {postgres_bin_dir() + "/pg_ctl", action, "-D", dir_ + "/data", "-w", "-t", "60"};
  // pg_ctl takes a shutdown mode for stop and restart, and a log file for start and restart, so
  // restart gets both.
  if (action != "start") argv.insert(argv.end(), {"-m", "fast"});
  if (action != "stop") argv.insert(argv.end(), {"-l", dir_ + "/server.log"});
  int rc = run(argv, dir_ + "/pg_ctl.log");
  if (rc != 0 && must_succeed) throw std::runtime_error("pg_ctl " + action + " failed (see " + dir_ + "/server.log)");
}

void EphemeralCluster::restart() { pg_ctl("restart", true); }

void EphemeralCluster::stop() {
  // An empty dir_ means never started or already stopped, so a second call does nothing.
  if (dir_.empty()) return;
  if (running_) pg_ctl("stop", false);
  running_ = false;
  std::error_code ec;
  // The error_code form reports a failed delete without throwing.
  fs::remove_all(dir_, ec);
  dir_.clear();
}

// A host that begins with a slash makes libpq use the socket in that folder; the port is still
// needed because it is part of the socket's file name.
std::string EphemeralCluster::conninfo() const {
  return "host=" + dir_ + " port=" + std::to_string(port_) + " user=postgres dbname=postgres connect_timeout=5";
}

}  // namespace backend
