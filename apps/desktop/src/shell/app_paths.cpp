/*
 * Turns a folder name into a path taken from the environment, and creates private folders on disk.
 * Names go through directory(), which asks xdg(), home() or env_dir(); the first two read the
 * environment through env_dir() as well, so unusable values are dropped in one place. The lookup
 * touches no disk, so the path it returns may not exist yet; make_private_folder() is the separate
 * step that creates one.
 */
#include "shell/app_paths.hpp"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <optional>

#include "common/os_error.hpp"

namespace tallowind::shell {

namespace {

constexpr const char* kUnknownPath = "unknown path";

std::optional<std::filesystem::path> env_dir(const char* name) {
  const char* v = std::getenv(name);
  if (!v || !*v) return std::nullopt;
  std::filesystem::path p(v);
  if (!p.is_absolute()) return std::nullopt;  // the XDG rules ignore relative values
  return p;
}

std::optional<std::filesystem::path> home() { return env_dir("HOME"); }

// With XDG_CACHE_HOME unset or relative and HOME=/home/u, the cache folder is /home/u/.cache;
// without a usable HOME there is no answer.
std::optional<std::filesystem::path> xdg(const char* var, const char* fallback) {
  if (auto p = env_dir(var)) return p;
  if (auto h = home()) return *h / fallback;
  return std::nullopt;
}

}  // namespace

Result<std::filesystem::path> AppPaths::directory(std::string_view name) const {
  std::optional<std::filesystem::path> p;
  if (name == "Home") p = home();
  else if (name == "Data" || name == "LocalData") p = xdg("XDG_DATA_HOME", ".local/share");
  else if (name == "Config") p = xdg("XDG_CONFIG_HOME", ".config");
  else if (name == "Cache") p = xdg("XDG_CACHE_HOME", ".cache");
  else if (name == "AppData" || name == "AppLocalData") {
    if (auto d = xdg("XDG_DATA_HOME", ".local/share")) p = *d / identifier_;
  } else if (name == "AppConfig") {
    if (auto d = xdg("XDG_CONFIG_HOME", ".config")) p = *d / identifier_;
  } else if (name == "AppCache") {
    if (auto d = xdg("XDG_CACHE_HOME", ".cache")) p = *d / identifier_;
  } else if (name == "Temp") {
    p = env_dir("TMPDIR").value_or("/tmp");
  } else if (name == "Document" || name == "Download" || name == "Desktop" || name == "Picture") {
    if (auto h = home()) p = *h / (name == "Document" ? "Documents" : name == "Download" ? "Downloads"
                                   : name == "Desktop" ? "Desktop" : "Pictures");
  } else {
    return fail("unknown directory: " + std::string(name));
  }
  if (!p) return fail(kUnknownPath);
  return *p;
}

Result<void> make_private_folder(const std::filesystem::path& dir) {
  std::filesystem::path at;
  // mkdir makes one level at a time, so the path grows part by part. EEXIST is also what a plain
  // file gives, hence the folder check after the loop.
  for (const auto& part : dir) {
    at /= part;
    if (::mkdir(at.c_str(), 0700) != 0 && errno != EEXIST) return fail(os_error(errno));
  }
  struct stat st{};
  if (::stat(dir.c_str(), &st) != 0) return fail(os_error(errno));
  if (!S_ISDIR(st.st_mode)) return fail(os_error(ENOTDIR));
  // Bits are only taken away, never added: 0755 becomes 0700 and 0550 becomes 0500.
  if ((st.st_mode & 077) != 0 && ::chmod(dir.c_str(), st.st_mode & 0700) != 0)
    return fail(os_error(errno));
  return {};
}

}  // namespace tallowind::shell
