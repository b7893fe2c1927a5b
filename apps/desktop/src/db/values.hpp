#pragma once
// JSON parameters to bound SQL values, and result columns back to JSON.
#include <cstdint>
#include <string>
#include <string_view>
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

// The same value as column_to_json, appended to `out` as compact JSON text.
Result<void> append_column_json(std::string& out, sqlite3_stmt* st, int i);

// Appends `s` (valid UTF-8) as a JSON string literal.
void append_json_string(std::string& out, std::string_view s);

// A value already written as JSON text, carried through the bridge's answer as it is: a json
// binary value with this subtype. Parsing JSON text never yields a binary value, so nothing a
// page sends can pose as one.
inline constexpr std::uint64_t kJsonTextSubtype = 0x4a534f4e;  // "JSON"
nlohmann::json json_text(const std::string& text);
// The text of such a value, or null for any other value.
const std::vector<std::uint8_t>* as_json_text(const nlohmann::json& value);

// Empty when valid, else the error naming the first invalid sequence.
std::string utf8_error(const unsigned char* p, size_t n);

}  // namespace tallowind::db
