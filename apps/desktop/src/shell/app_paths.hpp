#pragma once
// The per-user folders of the platform and the per-application folders derived from the identifier.
#include <filesystem>
#include <string>
#include <string_view>

#include "common/result.hpp"

namespace tallowind::shell {

class AppPaths {
 public:
  explicit AppPaths(std::string identifier) : identifier_(std::move(identifier)) {}
  // A named base folder ("AppData", "Home", "Temp", ...), answered "unknown path" when the
  // platform has none.
  Result<std::filesystem::path> directory(std::string_view name) const;
  Result<std::filesystem::path> app_data_dir() const { return directory("AppData"); }

 private:
  std::string identifier_;
};

// Makes dir, and the parents it lacks, for the user alone (0700); a dir that exists and that
// others may enter is tightened to the user alone, its parents are left as they are.
Result<void> make_private_folder(const std::filesystem::path& dir);

}  // namespace tallowind::shell
