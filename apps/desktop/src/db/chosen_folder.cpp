// The host's own record of the custom data folder (see paths.hpp).
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "common/os_error.hpp"
#include "common/owners.hpp"
#include "db/paths.hpp"

namespace tallowind::db {

namespace {

// Largest record accepted, in bytes; a file of exactly 8192 still passes.
constexpr size_t kMaxRecord = 8192;

}  // namespace

// An absent record is a success holding nullopt. Any other failure is an error, which makes
// db_init stop instead of falling back to the default folder.
Result<std::optional<std::filesystem::path>> read_chosen_folder(const std::filesystem::path& app_data_dir) {
  const auto file = chosen_folder_file(app_data_dir);
  // O_NOFOLLOW refuses a symlink as the last path component, and O_NONBLOCK keeps a FIFO there
  // from blocking the open.
  Fd fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
  if (!fd) {
    if (errno == ENOENT) return std::optional<std::filesystem::path>();
    return fail("cannot read " + file.string() + ": " + os_error(errno));
  }
  std::string text;
  char buf[1024];
  for (;;) {
    ssize_t n = ::read(fd.get(), buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return fail("cannot read " + file.string() + ": " + os_error(errno));
    if (n == 0) break;
    text.append(buf, static_cast<size_t>(n));
    if (text.size() > kMaxRecord) break;
  }
  auto folder = validate_dir(text);
  // The size is tested too, because the loop stops early on a long file and the part read could
  // pass as a path.
  if (text.size() > kMaxRecord || !folder)
    return fail(file.string() + " does not hold a data folder's path: remove it to open the default data folder");
  return std::optional<std::filesystem::path>(folder.value());
}

// Writes a sibling .tmp file and renames it over the record, so a reader finds the old path or the
// new one, never half of one. No folder means no record.
Result<void> keep_chosen_folder(const std::filesystem::path& app_data_dir,
                                const std::optional<std::filesystem::path>& folder) {
  const auto file = chosen_folder_file(app_data_dir);
  if (!folder) {
    if (::unlink(file.c_str()) != 0 && errno != ENOENT) return fail(os_error(errno));
    return {};
  }
  auto tmp = file;
  tmp += ".tmp";
  const std::string text = folder->string();
  int err = 0;
  {
    Fd fd(::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (!fd) return fail(os_error(errno));
    // A short write resumes where it stopped: if 60 of 100 bytes went out, the next call sends the
    // last 40. EINTR retries from the same offset.
    for (size_t done = 0; done < text.size() && !err;) {
      ssize_t w = ::write(fd.get(), text.data() + done, text.size() - done);
      if (w < 0) {
        if (errno != EINTR) err = errno;
        continue;
      }
      done += static_cast<size_t>(w);
    }
    // The data is synced before the rename gives it the record's name.
    if (!err && ::fsync(fd.get()) != 0) err = errno;
    if (fd.close() != 0 && !err) err = errno;
  }
  if (!err && ::rename(tmp.c_str(), file.c_str()) != 0) err = errno;
  if (err) {
    ::unlink(tmp.c_str());
    // Uses the saved err, since unlink may have changed errno.
    return fail(os_error(err));
  }
  return {};
}

}  // namespace tallowind::db
