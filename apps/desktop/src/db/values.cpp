#include "db/values.hpp"

#include <sqlite3.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "db/key_file.hpp"

namespace tallowind::db {

namespace {

using json = nlohmann::json;

int bind_one(sqlite3_stmt* st, int pos, const json& v, std::vector<std::string>& texts) {
  switch (v.type()) {
    case json::value_t::null:
    case json::value_t::discarded:
      return sqlite3_bind_null(st, pos);
    case json::value_t::boolean:
      return sqlite3_bind_int64(st, pos, v.get<bool>() ? 1 : 0);
    case json::value_t::number_integer:
      return sqlite3_bind_int64(st, pos, v.get<std::int64_t>());
    case json::value_t::number_unsigned: {
      auto u = v.get<std::uint64_t>();
      if (u <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
        return sqlite3_bind_int64(st, pos, static_cast<std::int64_t>(u));
      return sqlite3_bind_double(st, pos, static_cast<double>(u));
    }
    case json::value_t::number_float:
      return sqlite3_bind_double(st, pos, v.get<double>());
    case json::value_t::string: {
      const auto& s = v.get_ref<const std::string&>();
      return sqlite3_bind_text64(st, pos, s.data(), s.size(), SQLITE_STATIC, SQLITE_UTF8);
    }
    case json::value_t::array:
    case json::value_t::object:
    case json::value_t::binary: {
      // nlohmann::json keeps object members sorted by key, byte by byte; dump() is compact.
      texts.push_back(v.dump(-1, ' ', false, json::error_handler_t::replace));
      const auto& s = texts.back();
      return sqlite3_bind_text64(st, pos, s.data(), s.size(), SQLITE_STATIC, SQLITE_UTF8);
    }
  }
  return sqlite3_bind_null(st, pos);
}

}  // namespace

Result<void> bind_params(sqlite3_stmt* st, const json& params, std::vector<std::string>& texts) {
  const size_t given = params.is_array() ? params.size() : 0;
  const int needed = sqlite3_bind_parameter_count(st);
  if (given != static_cast<size_t>(needed))
    return fail("Wrong number of parameters passed to query. Got " + std::to_string(given) + ", needed " +
                std::to_string(needed));
  // Bound texts point into `texts`; keep it from reallocating.
  texts.reserve(given);
  for (size_t i = 0; i < given; ++i) {
    if (bind_one(st, static_cast<int>(i + 1), params[i], texts) != SQLITE_OK)
      return fail(sqlite3_errmsg(sqlite3_db_handle(st)));
  }
  return {};
}

std::string utf8_error(const unsigned char* p, size_t n) {
  size_t i = 0;
  while (i < n) {
    unsigned char b = p[i];
    if (b < 0x80) {
      ++i;
      continue;
    }
    size_t len;
    unsigned char lo = 0x80, hi = 0xbf;
    if (b >= 0xc2 && b <= 0xdf) {
      len = 2;
    } else if (b >= 0xe0 && b <= 0xef) {
      len = 3;
      if (b == 0xe0) lo = 0xa0;
      if (b == 0xed) hi = 0x9f;
    } else if (b >= 0xf0 && b <= 0xf4) {
      len = 4;
      if (b == 0xf0) lo = 0x90;
      if (b == 0xf4) hi = 0x8f;
    } else {
      return "invalid utf-8 sequence of 1 bytes from index " + std::to_string(i);
    }
    // Walk the continuation bytes: a wrong one ends the sequence, a missing one means the
    // text stops inside it.
    for (size_t k = 1; k < len; ++k) {
      if (i + k >= n) return "incomplete utf-8 byte sequence from index " + std::to_string(i);
      unsigned char c = p[i + k];
      bool ok = k == 1 ? (c >= lo && c <= hi) : (c & 0xc0) == 0x80;
      if (!ok) return "invalid utf-8 sequence of " + std::to_string(k) + " bytes from index " + std::to_string(i);
    }
    i += len;
  }
  return {};
}

Result<json> column_to_json(sqlite3_stmt* st, int i) {
  switch (sqlite3_column_type(st, i)) {
    case SQLITE_INTEGER:
      return json(static_cast<std::int64_t>(sqlite3_column_int64(st, i)));
    case SQLITE_FLOAT: {
      double d = sqlite3_column_double(st, i);
      return std::isfinite(d) ? json(d) : json(nullptr);
    }
    case SQLITE_TEXT: {
      const auto* p = sqlite3_column_text(st, i);
      size_t n = static_cast<size_t>(sqlite3_column_bytes(st, i));
      if (!p && n == 0) return json(std::string());
      if (!p) return fail(sqlite3_errmsg(sqlite3_db_handle(st)));
      std::string err = utf8_error(p, n);
      if (!err.empty()) return fail(err);
      return json(std::string(reinterpret_cast<const char*>(p), n));
    }
    case SQLITE_BLOB: {
      const auto* p = static_cast<const std::uint8_t*>(sqlite3_column_blob(st, i));
      size_t n = static_cast<size_t>(sqlite3_column_bytes(st, i));
      return json(to_hex(std::span<const std::uint8_t>(p, p ? n : 0)));
    }
    default:
      return json(nullptr);
  }
}

}  // namespace tallowind::db
