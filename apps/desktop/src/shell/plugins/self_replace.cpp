#include "shell/plugins/self_replace.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "shell/plugins/support.hpp"

namespace tallowind::shell::plugins {

namespace fs = std::filesystem;

namespace {

// Taken when the program is loaded: once an update has been renamed over the file, the link names
// the old, deleted image ("... (deleted)") and executing it would start the old version again.
struct StartPath {
  fs::path path;
  std::string error;
};
const StartPath& start_path() {
  static const StartPath p = [] {
    std::error_code ec;
    fs::path link = fs::read_symlink("/proc/self/exe", ec);
    return ec ? StartPath{{}, ec.message()} : StartPath{link, {}};
  }();
  return p;
}
[[maybe_unused]] const bool kTakenAtLoad = (start_path(), true);

}  // namespace

Result<fs::path> running_executable() {
  const StartPath& p = start_path();
  if (p.path.empty()) return fail("cannot find the running program: " + p.error);
  return p.path;
}

Result<void> replace_executable(const fs::path& target, std::string_view image) {
  auto failed = [&](int err) { return fail("failed to install the update to " + target.string() + ": " + os_error(err)); };
  struct stat st {};
  if (::stat(target.c_str(), &st) != 0) return failed(errno);
  if (!S_ISREG(st.st_mode)) return fail("failed to install the update: " + target.string() + " is not a regular file");

  fs::path temp = target.parent_path() / ("." + target.filename().string() + ".update-" + random_hex(6));
  Fd fd(::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0700));
  if (!fd) return failed(errno);
  auto abandon = [&](int err) {
    fd.reset();
    ::unlink(temp.c_str());
    return failed(err);
  };
  for (std::string_view rest = image; !rest.empty();) {
    ssize_t n = ::write(fd.get(), rest.data(), rest.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return abandon(errno);
    rest.remove_prefix(static_cast<std::size_t>(n));
  }
  // keep the old file's mode, and never ship a program that cannot be started
  if (fchmod(fd.get(), (st.st_mode & 07777) | S_IXUSR) != 0) return abandon(errno);
  if (fsync(fd.get()) != 0) return abandon(errno);
  if (fd.close() != 0) return abandon(errno);
  if (::rename(temp.c_str(), target.c_str()) != 0) return abandon(errno);
  if (Fd dir(::open(target.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)); dir) fsync(dir.get());
  return {};
}

}  // namespace tallowind::shell::plugins
