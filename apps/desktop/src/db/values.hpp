#pragma once
// The page's JSON parameters to bound SQL values, and result columns back to JSON.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "common/result.hpp"

struct sqlite3_stmt;

namespace tallowind::db {

// Binds the page's parameters to positions 1..n: `params` is the JSON text of an array; null,
// true and false as NULL, 1 and 0, integers of the signed 64-bit range as integers, other numbers
// as reals, text as text, arrays and objects as their compact JSON text (keys sorted). Text without
// escapes is bound where it stands (the text must outlive the run), other text is decoded into
// `texts`. A value that cannot be read (a lone UTF-16 surrogate, a number beyond a double) fails
// with that argument's error, named `<path>[i]` for command `command`.
Result<void> bind_params_text(sqlite3_stmt* st, std::string_view params, std::vector<std::string>& texts,
                              std::string_view command, std::string_view path);

// Column `i` of the current row by its storage class: NULL, exact 64-bit integer, finite
// real (non-finite as null), UTF-8 text, BLOB as lower-case hex.
Result<nlohmann::json> column_to_json(sqlite3_stmt* st, int i);

// The same value as column_to_json, appended to `out` as compact JSON text.
Result<void> append_column_json(std::string& out, sqlite3_stmt* st, int i);

// Appends `s` (valid UTF-8) as a JSON string literal.
void append_json_string(std::string& out, std::string_view s);

}  // namespace tallowind::db
