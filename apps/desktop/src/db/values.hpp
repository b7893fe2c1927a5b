#pragma once
// JSON parameters to bound SQL values, and result columns back to JSON.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "common/result.hpp"

struct sqlite3_stmt;

namespace tallowind::db {

// Binds params to positions 1..n. Text of arrays and objects is kept in `texts` until the
// statement is done. Fails when the count differs from the statement's parameters.
Result<void> bind_params(sqlite3_stmt* st, const nlohmann::json& params, std::vector<std::string>& texts);

// Column `i` of the current row by its storage class: NULL, exact 64-bit integer, finite
// real (non-finite as null), UTF-8 text, BLOB as lower-case hex.
Result<nlohmann::json> column_to_json(sqlite3_stmt* st, int i);

// The same value as column_to_json, appended to `out` as compact JSON text.
Result<void> append_column_json(std::string& out, sqlite3_stmt* st, int i);

// Appends `s` (valid UTF-8) as a JSON string literal.
void append_json_string(std::string& out, std::string_view s);

}  // namespace tallowind::db
