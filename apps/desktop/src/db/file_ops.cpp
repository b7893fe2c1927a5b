#include "db/file_ops.hpp"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <system_error>

namespace tallowind::db {

Result<void> create_folder(const std::filesystem::path& dir) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) return fail(os_error(ec.value()));
  return {};
}

namespace {

bool write_all(int fd, const char* p, size_t n) {
  while (n > 0) {
    ssize_t w = ::write(fd, p, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += w;
    n -= static_cast<size_t>(w);
  }
  return true;
}

}  // namespace

Result<void> copy_new_file(const std::filesystem::path& from, const std::filesystem::path& to) {
  int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return fail(os_error(errno));
  struct stat st{};
  if (::fstat(in, &st) != 0) {
    int e = errno;
    ::close(in);
    return fail(os_error(e));
  }
  int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (out < 0) {
    int e = errno;
    ::close(in);
    return fail(os_error(e));
  }
  int err = 0;
  static constexpr size_t kChunk = 1 << 20;
  std::string buf(kChunk, '\0');
  for (;;) {
    ssize_t r = ::read(in, buf.data(), kChunk);
    if (r < 0) {
      if (errno == EINTR) continue;
      err = errno;
      break;
    }
    if (r == 0) break;
    if (!write_all(out, buf.data(), static_cast<size_t>(r))) {
      err = errno;
      break;
    }
  }
  if (!err && ::fchmod(out, st.st_mode & 07777) != 0) err = errno;
  if (!err && ::fsync(out) != 0) err = errno;
  if (::close(out) != 0 && !err) err = errno;
  ::close(in);
  if (err) {
    // The half-written file is ours (created exclusively above) and holds no database.
    ::unlink(to.c_str());
    return fail(os_error(err));
  }
  return {};
}

Result<void> rename_no_replace(const std::filesystem::path& from, const std::filesystem::path& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return {};
  int e = errno;
  if (e != EINVAL && e != ENOSYS) return fail(os_error(e));
  // File systems without RENAME_NOREPLACE: a hard link never replaces, then drop the old name.
  if (::link(from.c_str(), to.c_str()) != 0) return fail(os_error(errno));
  if (::unlink(from.c_str()) != 0) {
    int ue = errno;
    ::unlink(to.c_str());
    return fail(os_error(ue));
  }
  return {};
}

unsigned long long unix_millis() {
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                std::chrono::system_clock::now().time_since_epoch())
                .count();
  return ms < 0 ? 0 : static_cast<unsigned long long>(ms);
}

}  // namespace tallowind::db
