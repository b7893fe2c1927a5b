#pragma once
// JSON parameters to bound SQL values, and result columns back to JSON.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/result.hpp"

struct sqlite3_stmt;

namespace tallowind::db {

// Binds params to positions 1..n. Text of arrays and objects is kept in `texts` until the
// statement is done. Fails when the count differs from the statement's parameters.
Result<void> bind_params(sqlite3_stmt* st, const nlohmann::json& params, std::vector<std::string>& texts);

// Column `i` of the current row by its storage class: NULL, exact 64-bit integer, finite
// real (non-finite as null), UTF-8 text, BLOB as lower-case hex.
Result<nlohmann::json> column_to_json(sqlite3_stmt* st, int i);

// Empty when valid, else the error naming the first invalid sequence.
std::string utf8_error(const unsigned char* p, size_t n);

}  // namespace tallowind::db
