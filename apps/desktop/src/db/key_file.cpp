#include "db/key_file.hpp"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <openssl/crypto.h>

#include <cerrno>

#include "db/file_ops.hpp"
#include "db/paths.hpp"

namespace tallowind::db {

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

void wipe(std::string& secret) {
  if (!secret.empty()) OPENSSL_cleanse(secret.data(), secret.size());
  secret.clear();
}

namespace {

bool valid_utf8(const std::string& s) {
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  size_t n = s.size(), i = 0;
  while (i < n) {
    unsigned char b = p[i];
    size_t len;
    unsigned char lo = 0x80, hi = 0xbf;
    if (b < 0x80) { ++i; continue; }
    if (b >= 0xc2 && b <= 0xdf) len = 2;
    else if (b >= 0xe0 && b <= 0xef) { len = 3; if (b == 0xe0) lo = 0xa0; if (b == 0xed) hi = 0x9f; }
    else if (b >= 0xf0 && b <= 0xf4) { len = 4; if (b == 0xf0) lo = 0x90; if (b == 0xf4) hi = 0x8f; }
    else return false;
    if (i + len > n) return false;
    if (p[i + 1] < lo || p[i + 1] > hi) return false;
    for (size_t k = 2; k < len; ++k)
      if ((p[i + k] & 0xc0) != 0x80) return false;
    i += len;
  }
  return true;
}

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

bool is_hex_key(const std::string& k) {
  if (k.size() != 64) return false;
  for (char c : k) {
    bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    if (!hex) return false;
  }
  return true;
}

enum class ReadOutcome { kOk, kMissing, kFailed };

ReadOutcome read_file(const std::filesystem::path& path, std::string& out, std::string& err) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return ReadOutcome::kMissing;
    err = os_error_text(errno);
    return ReadOutcome::kFailed;
  }
  char buf[4096];
  for (;;) {
    ssize_t r = ::read(fd, buf, sizeof buf);
    if (r < 0) {
      if (errno == EINTR) continue;
      err = os_error_text(errno);
      ::close(fd);
      OPENSSL_cleanse(buf, sizeof buf);
      return ReadOutcome::kFailed;
    }
    if (r == 0) break;
    out.append(buf, static_cast<size_t>(r));
  }
  OPENSSL_cleanse(buf, sizeof buf);
  ::close(fd);
  return ReadOutcome::kOk;
}

// A database file that a key must open: anything at that path except "nothing" or an empty
// file (which any key opens as a new database). When in doubt, it counts.
bool holds_database(const std::filesystem::path& data_dir) {
  struct stat st{};
  if (::stat(database_file(data_dir).c_str(), &st) != 0) return errno != ENOENT && errno != ENOTDIR;
  return !S_ISREG(st.st_mode) || st.st_size > 0;
}

Result<void> random_bytes(std::uint8_t* out, size_t n) {
  size_t got = 0;
  while (got < n) {
    ssize_t r = ::getrandom(out + got, n - got, 0);
    if (r < 0) {
      if (errno == EINTR) continue;
      if (errno != ENOSYS) return fail(os_error_text(errno));
      break;
    }
    got += static_cast<size_t>(r);
  }
  if (got == n) return {};
  int fd = ::open("/dev/urandom", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return fail(os_error_text(errno));
  while (got < n) {
    ssize_t r = ::read(fd, out + got, n - got);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) {
      int e = r < 0 ? errno : EIO;
      ::close(fd);
      return fail(os_error_text(e));
    }
    got += static_cast<size_t>(r);
  }
  ::close(fd);
  return {};
}

}  // namespace

Result<void> write_key_file(const std::filesystem::path& key_path, const std::string& key) {
  std::filesystem::path tmp = key_path;
  tmp += ".tmp";
  ::unlink(tmp.c_str());
  int err = 0;
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return fail(os_error_text(errno));
  const char* p = key.data();
  size_t left = key.size();
  while (left > 0 && !err) {
    ssize_t w = ::write(fd, p, left);
    if (w < 0) {
      if (errno != EINTR) err = errno;
      continue;
    }
    p += w;
    left -= static_cast<size_t>(w);
  }
  if (!err && ::fsync(fd) != 0) err = errno;
  if (::close(fd) != 0 && !err) err = errno;
  if (!err && ::link(tmp.c_str(), key_path.c_str()) != 0) err = errno;
  ::unlink(tmp.c_str());
  if (err) return fail(os_error_text(err));
  // Make the new name itself durable.
  int dfd = ::open(key_path.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  return {};
}

Result<std::string> get_or_create_key(const std::filesystem::path& app_data_dir,
                                      const std::vector<std::filesystem::path>& data_dirs) {
  auto made = create_folder(app_data_dir);
  if (!made) return fail(made.error());
  const auto key_path = key_file_path(app_data_dir);

  std::string text, err;
  switch (read_file(key_path, text, err)) {
    case ReadOutcome::kFailed:
      return fail(err);
    case ReadOutcome::kMissing: {
      for (const auto& dir : data_dirs) {
        if (holds_database(dir)) {
          return fail("database key file is missing: " + key_path.string() +
                      " does not exist, but the encrypted database " + database_file(dir).string() +
                      " does; restore the key file to open it (no new key was made)");
        }
      }
      std::uint8_t bytes[32];
      auto rnd = random_bytes(bytes, sizeof bytes);
      if (!rnd) return fail(rnd.error());
      std::string key = to_hex(bytes);
      OPENSSL_cleanse(bytes, sizeof bytes);
      auto written = write_key_file(key_path, key);
      if (!written) {
        wipe(key);
        return fail(written.error());
      }
      return key;
    }
    case ReadOutcome::kOk:
      break;
  }
  if (!valid_utf8(text)) {
    wipe(text);
    return fail("stream did not contain valid UTF-8");
  }
  size_t b = 0, e = text.size();
  while (b < e && is_space(text[b])) ++b;
  while (e > b && is_space(text[e - 1])) --e;
  std::string key = text.substr(b, e - b);
  wipe(text);
  if (!is_hex_key(key)) {
    wipe(key);
    return fail(kMalformedKey);
  }
  return key;
}

}  // namespace tallowind::db
