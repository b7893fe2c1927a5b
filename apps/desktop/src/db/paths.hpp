#pragma once
// Where the host's database files live. The per-app data folder comes from the shell
// ($XDG_DATA_HOME/com.holbrecken.tallowind); everything here is derived from it.
#include <filesystem>
#include <optional>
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

// The custom data folder in use, kept by the host beside the key file: a page that lost its own
// storage still opens that folder, never the stale copy in the default one. No file: the default.
inline std::filesystem::path chosen_folder_file(const std::filesystem::path& app_data_dir) {
  return app_data_dir / ".datafolder";
}
Result<std::optional<std::filesystem::path>> read_chosen_folder(const std::filesystem::path& app_data_dir);
// Keeps `folder` as the chosen one (written whole or not at all), or forgets it for the default.
Result<void> keep_chosen_folder(const std::filesystem::path& app_data_dir,
                                const std::optional<std::filesystem::path>& folder);

// A custom data folder: absolute, no ".." component (and no NUL byte, which would make the
// operating system see a different, shorter path). Returned unchanged, not resolved.
Result<std::filesystem::path> validate_dir(const std::string& text);

}  // namespace tallowind::db
