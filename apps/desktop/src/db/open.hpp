#pragma once
// Opening the encrypted database of a data folder: create the folder, open or create
// tallowind.db, forbid ATTACH, apply the raw key, prove it fits, migrate.
#include <filesystem>
#include <span>
#include <string>

#include "common/result.hpp"
#include "db/connection.hpp"
#include "db/migrations.hpp"

namespace tallowind::db {

inline constexpr const char* kWrongKeyPrefix = "failed to open encrypted database (wrong key or corrupt file): ";

Result<Connection> open_and_migrate(const std::filesystem::path& data_dir, const std::string& key);
// The same with a chosen list of steps (tests build databases at older schema versions).
Result<Connection> open_and_migrate(const std::filesystem::path& data_dir, const std::string& key,
                                    std::span<const Migration> steps);

}  // namespace tallowind::db
