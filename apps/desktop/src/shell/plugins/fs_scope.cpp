#include "shell/plugins/fs_scope.hpp"

#include <algorithm>
#include <string>
#include <system_error>

namespace tallowind::shell::plugins {

namespace fs = std::filesystem;

fs::path resolve_links(const fs::path& absolute) {
  std::error_code ec;
  fs::path out = fs::weakly_canonical(absolute, ec);
  return ec ? absolute.lexically_normal() : out;
}

namespace {
bool is_within(const fs::path& p, const fs::path& folder) {
  auto [pi, fi] = std::mismatch(p.begin(), p.end(), folder.begin(), folder.end());
  // a trailing separator leaves an empty last element on the folder side
  return fi == folder.end() || (std::next(fi) == folder.end() && fi->empty());
}
}  // namespace

void FsScope::add_folder(const fs::path& folder) {
  std::lock_guard lock(mu_);
  folders_.push_back(folder.lexically_normal());
}

void FsScope::add_file(const fs::path& file) {
  std::lock_guard lock(mu_);
  files_.insert(resolve_links(file));
}

bool FsScope::covers(const fs::path& resolved) const {
  std::lock_guard lock(mu_);
  if (files_.count(resolved)) return true;
  // Folders are resolved at each check: the data folder may be created, or reached through a
  // linked home, after start-up.
  for (const auto& f : folders_)
    if (is_within(resolved, resolve_links(f))) return true;
  return false;
}

Result<fs::path> FsScope::resolve(std::string_view requested) const {
  std::string text(requested);
  if (text.empty()) return fail("path must not be empty");
  if (text.find('\0') != std::string::npos) return fail("path must not contain a NUL character");
  fs::path p(text);
  if (!p.is_absolute()) return fail("path must be absolute: " + text);
  for (const auto& part : p)
    if (part == "..") return fail("path must not contain '..': " + text);
  fs::path resolved = resolve_links(p);
  if (!covers(resolved))
    return fail("forbidden path: " + text + " is outside the folders this program may read or write");
  return resolved;
}

}  // namespace tallowind::shell::plugins
