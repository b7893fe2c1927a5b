#pragma once
// The four database commands the page sends through the bridge. Each takes the
// DbState lock itself; the dispatcher only extracts arguments and maps results.
#include <filesystem>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "common/result.hpp"
#include "db/db_state.hpp"

namespace tallowind::db {

// app_data_dir is the per-app data folder derived from the identifier (XDG data home).
Result<void> db_init(const std::filesystem::path& app_data_dir, DbState& state,
                     const std::optional<std::string>& custom_dir);
Result<nlohmann::json> db_query(DbState& state, const std::string& sql, const nlohmann::json& params);
// db_query's rows written straight as compact JSON text (what the bridge sends on), without
// building them as JSON values first. Same rows, same errors.
Result<std::string> db_query_text(DbState& state, const std::string& sql, const nlohmann::json& params);
Result<void> db_execute(DbState& state, const std::string& sql, const nlohmann::json& params);
Result<void> db_relocate(const std::filesystem::path& app_data_dir, DbState& state,
                         const std::optional<std::string>& new_dir);

}  // namespace tallowind::db
