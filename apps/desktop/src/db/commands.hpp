#pragma once
// The four database commands the page sends through the bridge. Each takes the
// DbState lock itself; the dispatcher only extracts arguments and maps results.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "common/result.hpp"
#include "db/db_state.hpp"

namespace tallowind::db {

// app_data_dir is the per-app data folder derived from the identifier (XDG data home). Opens the
// custom folder (the page's, else the host's record of it) or the default one; answers the custom
// folder it opened, none for the default. A custom folder must be there: it is never made here.
Result<std::optional<std::filesystem::path>> db_init(const std::filesystem::path& app_data_dir, DbState& state,
                                                    const std::optional<std::string>& custom_dir);
// The page's parameters of one call as it sent them (the JSON text of an array), and the command
// that argument errors name.
struct ParamsText {
  std::string_view text;
  std::string_view command;
};

Result<nlohmann::json> db_query(DbState& state, const std::string& sql, const nlohmann::json& params);
// db_query's rows written straight as compact JSON text (what the bridge sends on), without
// building them as JSON values first. Same rows, same errors.
Result<std::string> db_query_text(DbState& state, const std::string& sql, const nlohmann::json& params);
Result<std::string> db_query_text(DbState& state, const std::string& sql, ParamsText params);
Result<void> db_execute(DbState& state, const std::string& sql, const nlohmann::json& params);
Result<void> db_execute_text(DbState& state, const std::string& sql, ParamsText params);
// Row writes ([{sql, params}, ...]) in one transaction, each as db_execute would run it alone (a
// failed one leaves no trace, the others stand): an error text or none for each, once committed.
// {sql, rows: [params, ...]} stands for one statement per row of parameters, answered each in its
// place. Fails as a whole, with nothing kept, when the transaction cannot be had or committed.
inline constexpr const char* kBatchShape =
    "statements must be an array of {sql: string, params: array} or {sql: string, rows: [array, ...]}";
inline constexpr const char* kBatchRowWritesOnly = "a batch holds only INSERT, UPDATE, DELETE and REPLACE statements";
// A statement the host cannot read (a lone UTF-16 surrogate in its text) is that statement's error.
Result<std::vector<std::optional<std::string>>> db_execute_batch(DbState& state, const nlohmann::json& statements);
// The same from the page's JSON text of the statements.
Result<std::vector<std::optional<std::string>>> db_execute_batch_text(DbState& state, std::string_view statements,
                                                                      std::string_view command = "db_execute_batch");
Result<void> db_relocate(const std::filesystem::path& app_data_dir, DbState& state,
                         const std::optional<std::string>& new_dir);

}  // namespace tallowind::db
