#pragma once
// Which paths the page may read and write: one folder at any depth (the program's own data
// folder) plus what the user picked in a dialog during this run. Shared by fs and dialog.
#include <filesystem>
#include <mutex>
#include <set>
#include <string_view>
#include <vector>

#include "common/result.hpp"

namespace tallowind::shell::plugins {

class FsScope {
 public:
  void add_folder(const std::filesystem::path& folder);  // the folder and everything below it
  void add_file(const std::filesystem::path& file);      // exactly this file

  // The path to open for a request: absolute, no "..", symlinks resolved, inside the scope.
  // The error text is what the page gets.
  Result<std::filesystem::path> resolve(std::string_view requested) const;

 private:
  bool covers(const std::filesystem::path& resolved) const;

  mutable std::mutex mu_;
  std::vector<std::filesystem::path> folders_;
  std::set<std::filesystem::path> files_;
};

// The path with every existing prefix's symlinks resolved; the missing rest is kept as is.
std::filesystem::path resolve_links(const std::filesystem::path& absolute);

}  // namespace tallowind::shell::plugins
