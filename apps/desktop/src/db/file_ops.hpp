#pragma once
// Small file-system steps with the operating system's error text on failure
// ("<description> (os error <n>)").
#include <filesystem>
#include <string>

#include "common/os_error.hpp"
#include "common/result.hpp"

namespace tallowind::db {


// Creates the folder and all missing parents, each readable by the user alone (0700).
Result<void> create_folder(const std::filesystem::path& dir);

// Makes sure the file exists and is readable by the user alone (0600), tightening an existing
// file that others could read.
Result<void> create_private_file(const std::filesystem::path& file);

// Copies a file's bytes and permission bits into a newly created file (never over an existing
// one), flushed to disk. A copy that fails part way is removed again.
Result<void> copy_new_file(const std::filesystem::path& from, const std::filesystem::path& to);

// Renames within a folder without replacing an existing file at `to`.
Result<void> rename_no_replace(const std::filesystem::path& from, const std::filesystem::path& to);

// Milliseconds since 1970-01-01 UTC, 0 for a clock set earlier.
unsigned long long unix_millis();

}  // namespace tallowind::db
