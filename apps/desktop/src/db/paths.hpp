#pragma once
// Where the host's database files live. The per-app data folder comes from the shell
// ($XDG_DATA_HOME/com.holbrecken.tallowind); everything here is derived from it.
#include <filesystem>
#include <string>

#include "common/result.hpp"

namespace tallowind::db {

inline constexpr const char* kFolderError = "data folder must be an absolute path without '..'";
inline constexpr const char* kDatabaseFileName = "tallowind.db";

// <app data>/tallowind: the data folder unless the user picked another one. Creates nothing.
inline std::filesystem::path default_data_dir(const std::filesystem::path& app_data_dir) {
  return app_data_dir / "tallowind";
}
// The key file lives in the per-app folder, never in a data folder, so it never moves with one.
inline std::filesystem::path key_file_path(const std::filesystem::path& app_data_dir) {
  return app_data_dir / ".dbkey";
}
inline std::filesystem::path database_file(const std::filesystem::path& data_dir) {
  return data_dir / kDatabaseFileName;
}

// A custom data folder: absolute, no ".." component (and no NUL byte, which would make the
// operating system see a different, shorter path). Returned unchanged, not resolved.
Result<std::filesystem::path> validate_dir(const std::string& text);

}  // namespace tallowind::db
