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

}  // namespace tallowind::shell
