/*
 * Puts files and folders in place with direct POSIX calls, creating them for their owner alone and
 * never writing over an existing name when copying or renaming. A failure is turned into text from
 * errno before cleanup calls can change it. Descriptors sit in Fd owners, so early returns close
 * them; the copy closes its output by hand, because an error at close must count as a failed copy.
 */
#include "db/file_ops.hpp"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <system_error>

#include "common/owners.hpp"

namespace tallowind::db {

Result<void> create_folder(const std::filesystem::path& dir) {
  // Each missing folder is made for the user alone; folders that exist keep their mode.
  std::filesystem::path at;
  // Builds the path from the front: for /a/b it tries /, then /a, then /a/b. Calling mkdir first
  // and checking afterwards accepts a folder that another process makes at the same moment.
  for (const auto& part : dir) {
    at /= part;
    if (::mkdir(at.c_str(), 0700) == 0) continue;
    int e = errno;
    struct stat st{};
    if (e == EEXIST && ::stat(at.c_str(), &st) == 0) {
      if (S_ISDIR(st.st_mode)) continue;
      return fail(os_error(ENOTDIR));
    }
    return fail(os_error(e));
  }
  return {};
}

Result<void> create_private_file(const std::filesystem::path& file) {
  Fd fd(::open(file.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
  if (!fd) return fail(os_error(errno));
  struct stat st{};
  if (::fstat(fd.get(), &st) != 0) return fail(os_error(errno));
  // Acts only when group or others hold some permission, and keeps just the owner's bits: 0644
  // becomes 0600, while 0400 stays as it is.
  if (S_ISREG(st.st_mode) && (st.st_mode & 077) != 0 && ::fchmod(fd.get(), st.st_mode & 0700) != 0)
    return fail(os_error(errno));
  return {};
}

namespace {

// write may take fewer bytes than offered, so the loop moves on by what was taken. On false, errno
// still holds the cause for the caller.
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
  Fd in(::open(from.c_str(), O_RDONLY | O_CLOEXEC));
  if (!in) return fail(os_error(errno));
  struct stat st{};
  if (::fstat(in.get(), &st) != 0) return fail(os_error(errno));
  Fd out(::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
  if (!out) return fail(os_error(errno));
  int err = 0;
  static constexpr size_t kChunk = 1 << 20;
  std::string buf(kChunk, '\0');
  for (;;) {
    ssize_t r = ::read(in.get(), buf.data(), kChunk);
    if (r < 0) {
      if (errno == EINTR) continue;
      err = errno;
      break;
    }
    if (r == 0) break;
    if (!write_all(out.get(), buf.data(), static_cast<size_t>(r))) {
      err = errno;
      break;
    }
  }
  // The source's mode is set last, so the copy stays at 0600 while it is being filled.
  if (!err && ::fchmod(out.get(), st.st_mode & 07777) != 0) err = errno;
  if (!err && ::fsync(out.get()) != 0) err = errno;
  if (out.close() != 0 && !err) err = errno;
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
  // Other codes, such as EEXIST for a taken name, are final and must not reach the fallback.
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
