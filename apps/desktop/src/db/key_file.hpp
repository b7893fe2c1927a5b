#pragma once
// The database key: 32 random bytes kept as 64 hex digits in <app data>/.dbkey (mode 0600),
// written once, atomically, never replaced. The page never sees it.
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "common/result.hpp"
#include "common/secret.hpp"

namespace tallowind::db {

inline constexpr const char* kMalformedKey = "stored database key file is malformed";
inline constexpr const char* kKeyFileNotRegular = "stored database key file is not a regular file";

std::string to_hex(std::span<const std::uint8_t> bytes);

// Reads the key file, or makes one when it does not exist. A key is made only when none of
// `data_dirs` holds a database: a new key could never open it and would stand in the way of
// restoring the lost key file, so that case fails instead and changes nothing. `created`, when
// given, tells whether this call made the key.
Result<Secret> get_or_create_key(const std::filesystem::path& app_data_dir,
                                 const std::vector<std::filesystem::path>& data_dirs, bool* created = nullptr);

// Whether the data folder holds a database a key must open: anything at its path but nothing or an
// empty file.
bool holds_database(const std::filesystem::path& data_dir);

// Creates key_path holding `key` via a hard link from "<key_path>.tmp"; fails rather than
// replace an existing key file.
Result<void> write_key_file(const std::filesystem::path& key_path, const std::string& key);

}  // namespace tallowind::db
