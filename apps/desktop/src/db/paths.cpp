/*
 * Judges a folder path by its text alone, component by component: "/a/..b" passes, "/a/../b" is
 * refused.
 */
#include "db/paths.hpp"

namespace tallowind::db {

Result<std::filesystem::path> validate_dir(const std::string& text) {
  if (text.empty() || text.front() != '/' || text.find('\0') != std::string::npos) return fail(kFolderError);
  std::filesystem::path p(text);
  for (const auto& part : p) {
    if (part == "..") return fail(kFolderError);
  }
  return p;
}

}  // namespace tallowind::db
