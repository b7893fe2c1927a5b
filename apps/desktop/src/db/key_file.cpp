/*
 * Loads the database key from its file, or makes and stores one on first use. get_or_create_key
 * drives the rest: read_file tells a missing file apart from an unreadable one, and only the
 * missing case can lead to a new key, after holds_database has found nothing in the given folders.
 * The new key goes from random_bytes through to_hex to write_key_file, and is handed out only once
 * it is stored. Buffers that held key bytes are wiped on the way out.
 */
#include "db/key_file.hpp"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "common/owners.hpp"
#include "common/utf8.hpp"
#include "db/file_ops.hpp"
#include "db/paths.hpp"

namespace tallowind::db {

// The high half of a byte comes first, so 0xaf gives "af" and 32 bytes give the 64 digits that
// is_hex_key asks for.
std::string to_hex(std::span<const std::uint8_t> bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (std::uint8_t b : bytes) {
    out.push_back(kDigits[b >> 4]);
    out.push_back(kDigits[b & 0xf]);
  }
  return out;
}

namespace {

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

bool is_hex_key(const std::string& k) {
  if (k.size() != 64) return false;
  for (char c : k) {
    bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    if (!hex) return false;
  }
  return true;
}

// kMissing is kept apart from kFailed because only a file that is not there may be replaced by a
// new key; a permission or disk error must not be.
enum class ReadOutcome { kOk, kMissing, kFailed };

// A buffer that held key bytes is wiped when it goes.
struct WipedBuffer {
  char bytes[4096];
  ~WipedBuffer() { explicit_bzero(bytes, sizeof bytes); }
};

// The key is 64 hex digits; a file far larger than that is no key file.
constexpr off_t kKeyFileMax = 4096;

// Appends the file's bytes to out. On kFailed, err holds the text and out may already hold part of
// the key, so the caller has to wipe out on that path too.
ReadOutcome read_file(const std::filesystem::path& path, std::string& out, std::string& err) {
  // Not blocking: a FIFO or a device in the key file's place would hold the window's thread for good.
  Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  if (!fd) {
    if (errno == ENOENT) return ReadOutcome::kMissing;
    err = os_error(errno);
    return ReadOutcome::kFailed;
  }
  struct stat st{};
  if (::fstat(fd.get(), &st) != 0) {
    err = os_error(errno);
    return ReadOutcome::kFailed;
  }
  if (!S_ISREG(st.st_mode)) {
    err = S_ISDIR(st.st_mode) ? os_error(EISDIR) : std::string(kKeyFileNotRegular) + ": " + path.string();
    return ReadOutcome::kFailed;
  }
  if (st.st_size > kKeyFileMax) {
    err = kMalformedKey;
    return ReadOutcome::kFailed;
  }
  WipedBuffer buf;
  for (;;) {
    ssize_t r = ::read(fd.get(), buf.bytes, sizeof buf.bytes);
    if (r < 0) {
      if (errno == EINTR) continue;
      err = os_error(errno);
      return ReadOutcome::kFailed;
    }
    if (r == 0) break;
    out.append(buf.bytes, static_cast<size_t>(r));
    // The size from fstat can be out of date if the file grows during the read, so the limit is
    // checked again on what has arrived.
    if (out.size() > static_cast<size_t>(kKeyFileMax)) {
      err = kMalformedKey;
      return ReadOutcome::kFailed;
    }
  }
  return ReadOutcome::kOk;
}

// Fills all n bytes or fails. A kernel without getrandom (ENOSYS) leads to /dev/urandom, which
// carries on from got; an end of file there is reported as EIO, since it sets no errno.
Result<void> random_bytes(std::uint8_t* out, size_t n) {
  size_t got = 0;
  while (got < n) {
    ssize_t r = ::getrandom(out + got, n - got, 0);
    if (r < 0) {
      if (errno == EINTR) continue;
      if (errno != ENOSYS) return fail(os_error(errno));
      break;
    }
    got += static_cast<size_t>(r);
  }
  if (got == n) return {};
  Fd fd(::open("/dev/urandom", O_RDONLY | O_CLOEXEC));
  if (!fd) return fail(os_error(errno));
  while (got < n) {
    ssize_t r = ::read(fd.get(), out + got, n - got);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return fail(os_error(r < 0 ? errno : EIO));
    got += static_cast<size_t>(r);
  }
  return {};
}

}  // namespace

// An empty file counts as none: any key opens it as a new database. When in doubt, it counts.
bool holds_database(const std::filesystem::path& data_dir) {
  struct stat st{};
  // Only a missing file or a missing folder on the way proves there is no database; another error,
  // such as a denied permission, answers true and so prevents a new key.
  if (::stat(database_file(data_dir).c_str(), &st) != 0) return errno != ENOENT && errno != ENOTDIR;
  return !S_ISREG(st.st_mode) || st.st_size > 0;
}

// The key is written and flushed under the temporary name and only then linked to its real one, so
// a crash part way cannot leave a short key file at key_path. A leftover temporary file is removed
// first, because O_EXCL would refuse it.
Result<void> write_key_file(const std::filesystem::path& key_path, const std::string& key) {
  std::filesystem::path tmp = key_path;
  tmp += ".tmp";
  ::unlink(tmp.c_str());
  int err = 0;
  Fd fd(::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
  if (!fd) return fail(os_error(errno));
  const char* p = key.data();
  size_t left = key.size();
  while (left > 0 && !err) {
    ssize_t w = ::write(fd.get(), p, left);
    if (w < 0) {
      if (errno != EINTR) err = errno;
      continue;
    }
    p += w;
    left -= static_cast<size_t>(w);
  }
  if (!err && ::fsync(fd.get()) != 0) err = errno;
  if (fd.close() != 0 && !err) err = errno;
  // link fails with EEXIST when the name is taken, which is what keeps an existing key; a rename
  // would replace it.
  if (!err && ::link(tmp.c_str(), key_path.c_str()) != 0) err = errno;
  ::unlink(tmp.c_str());
  if (err) return fail(os_error(err));
  // Make the new name itself durable.
  if (Fd dir(::open(key_path.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)); dir) ::fsync(dir.get());
  return {};
}

Result<Secret> get_or_create_key(const std::filesystem::path& app_data_dir,
                                 const std::vector<std::filesystem::path>& data_dirs, bool* created) {
  if (created) *created = false;
  auto made = create_folder(app_data_dir);
  if (!made) return fail(made.error());
  const auto key_path = key_file_path(app_data_dir);

  std::string err;
  std::string text;
  struct WipeOnExit {
    std::string& s;
    ~WipeOnExit() { wipe(s); }
  } wipe_text{text};
  switch (read_file(key_path, text, err)) {
    case ReadOutcome::kFailed:
      return fail(err);
    case ReadOutcome::kMissing: {
      // Checked before anything random is drawn, and the first folder with a database ends the
      // call, naming both paths in the error.
      for (const auto& dir : data_dirs) {
        if (holds_database(dir)) {
          return fail("database key file is missing: " + key_path.string() +
                      " does not exist, but the encrypted database " + database_file(dir).string() +
                      " does; restore the key file to open it (no new key was made)");
        }
      }
      std::uint8_t bytes[32];
      auto rnd = random_bytes(bytes, sizeof bytes);
      if (!rnd) {
        explicit_bzero(bytes, sizeof bytes);
        return fail(rnd.error());
      }
      Secret key(to_hex(bytes));
      explicit_bzero(bytes, sizeof bytes);
      auto written = write_key_file(key_path, key.text());
      if (!written) return fail(written.error());
      // Set only after the key file is in place, so a failed write leaves it false.
      if (created) *created = true;
      return key;
    }
    case ReadOutcome::kOk:
      break;
  }
  // The text moves into a Secret before it is checked, so the error returns below also leave it
  // with an owner.
  const Secret read(std::move(text));
  const std::string& t = read.text();
  if (!valid_utf8(t)) return fail("stream did not contain valid UTF-8");
  size_t b = 0, e = t.size();
  while (b < e && is_space(t[b])) ++b;
  while (e > b && is_space(t[e - 1])) --e;
  // Surrounding whitespace is dropped, so a key file with a trailing newline, 65 bytes long, still
  // gives the 64 digits; whitespace between digits is refused.
  Secret key(t.substr(b, e - b));
  if (!is_hex_key(key.text())) return fail(kMalformedKey);
  return key;
}

}  // namespace tallowind::db
