#pragma once
// Installing an update: the running executable's file is swapped for the new image in one
// rename, so at every moment the path holds either the old program or the whole new one.
#include <filesystem>
#include <string_view>

#include "common/result.hpp"

namespace tallowind::shell::plugins {

// The path this process was started from (taken at start, so it names the updated file after an install).
Result<std::filesystem::path> running_executable();

// Writes image beside target, gives it target's permission bits, syncs it and renames it over
// target. On any failure target is left untouched and the temporary file is removed.
Result<void> replace_executable(const std::filesystem::path& target, std::string_view image);

}  // namespace tallowind::shell::plugins
