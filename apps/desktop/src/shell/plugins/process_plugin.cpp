#include "shell/plugins/process_plugin.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "shell/plugins/self_replace.hpp"
#include "shell/plugins/support.hpp"

namespace tallowind::shell::plugins {

Result<std::vector<std::string>> own_arguments() {
  std::ifstream in("/proc/self/cmdline", std::ios::binary);
  if (!in) return fail("failed to restart: cannot read this program's arguments");
  std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::string> args;
  std::size_t start = 0;
  for (std::size_t i = 0; i < all.size(); ++i)
    if (all[i] == '\0') {
      args.emplace_back(all, start, i - start);
      start = i + 1;
    }
  if (start < all.size()) args.emplace_back(all, start);
  if (args.empty()) return fail("failed to restart: this program's arguments are empty");
  return args;
}

Error restart_process() {
  auto args = own_arguments();
  if (!args) return Error{args.error()};
  // The program's path, not /proc/self/exe: after an installed update that link still names the
  // old image, and the restart must start the new one.
  auto exe = running_executable();
  if (!exe) return fail("failed to restart: " + exe.error());
  std::vector<char*> argv;
  for (auto& a : args.value()) argv.push_back(a.data());
  argv.push_back(nullptr);

  // The new program must not inherit the window system's and the bus's sockets. Marked
  // close-on-exec rather than closed, so a failed exec leaves this process working.
  if (DIR* d = opendir("/proc/self/fd")) {
    int self_fd = dirfd(d);
    while (dirent* e = readdir(d)) {
      int fd = std::atoi(e->d_name);
      if (fd > 2 && fd != self_fd) fcntl(fd, F_SETFD, fcntl(fd, F_GETFD) | FD_CLOEXEC);
    }
    closedir(d);
  }
  std::fflush(nullptr);
  execv(exe.value().c_str(), argv.data());
  return fail("failed to restart: " + os_error(errno));
}

void ProcessPlugin::handle(Call call) {
  if (call.command != "restart") return call.reply(command_not_found("process", call.command));
  call.reply(restart_process());
}

}  // namespace tallowind::shell::plugins
