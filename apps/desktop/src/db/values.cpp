#include "db/values.hpp"


#include <sqlite3.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <utility>

#include "common/args.hpp"
#include "common/json_text.hpp"
#include "common/utf8.hpp"

#include "db/key_file.hpp"

namespace tallowind::db {

namespace {

using json = nlohmann::json;

}  // namespace

Result<void> bind_params_text(sqlite3_stmt* st, std::string_view params, std::vector<std::string>& texts,
                              std::string_view command, std::string_view path) {
  const int needed = sqlite3_bind_parameter_count(st);
  // Decoded texts are bound where they lie in `texts`: room for all of them first.
  texts.reserve(texts.size() + static_cast<size_t>(needed));
  const auto arg_error = [&](size_t i, std::string_view sub, std::string_view why) {
    return fail(invalid_arg(command, std::string(path) + "[" + std::to_string(i) + "]" + std::string(sub), why));
  };
  jsontext::Reader r(params);
  if (!r.eat('[')) return fail(invalid_arg(command, path, "expected a sequence"));
  size_t given = 0;
  std::string scratch;
  if (!r.eat(']')) {
    for (;; ++given) {
      const int pos = static_cast<int>(given + 1);
      const bool bound = given < static_cast<size_t>(needed);
      int rc = SQLITE_OK;
      const char c = r.peek();
      if (c == '"') {
        auto v = r.string(scratch);
        if (!v) return arg_error(given, "", v.error());
        if (bound) {
          std::string_view text = v.value();
          if (text.data() == scratch.data() && !text.empty()) {
            texts.push_back(std::move(scratch));
            scratch = std::string();
            text = texts.back();
          }
          rc = sqlite3_bind_text64(st, pos, text.empty() ? "" : text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8);
        }
      } else if (c == '-' || (c >= '0' && c <= '9')) {
        auto n = r.number();
        if (!n) return arg_error(given, "", n.error());
        if (bound) {
          // Integers of the signed 64-bit range stay exact; every other number is a real.
          const auto& v = n.value();
          if (v.kind == jsontext::Number::integer) rc = sqlite3_bind_int64(st, pos, v.i);
          else rc = sqlite3_bind_double(st, pos, v.kind == jsontext::Number::big_unsigned ? static_cast<double>(v.u) : v.d);
        }
      } else if (c == '[' || c == '{') {
        // Arrays and objects bind as their compact JSON text, keys sorted.
        jsontext::ReadError error;
        auto v = r.value(error);
        if (!v) return arg_error(given, error.path, error.reason);
        if (bound) {
          texts.push_back(v.value().dump(-1, ' ', false, json::error_handler_t::replace));
          const auto& t = texts.back();
          rc = sqlite3_bind_text64(st, pos, t.data(), t.size(), SQLITE_STATIC, SQLITE_UTF8);
        }
      } else {
        auto v = r.skip();
        if (!v) return arg_error(given, "", v.error());
        const auto word = v.value();
        if (bound) {
          if (word == "null") rc = sqlite3_bind_null(st, pos);
          else rc = sqlite3_bind_int64(st, pos, word == "true" ? 1 : 0);
        }
      }
      if (rc != SQLITE_OK) return fail(sqlite3_errmsg(sqlite3_db_handle(st)));
      if (r.eat(',')) continue;
      if (r.eat(']')) {
        ++given;
        break;
      }
      return fail(invalid_arg(command, path, "expected ',' or ']' in the sequence"));
    }
  }
  if (given != static_cast<size_t>(needed))
    return fail("Wrong number of parameters passed to query. Got " + std::to_string(given) + ", needed " +
                std::to_string(needed));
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

namespace {

constexpr std::uint64_t kOnes = 0x0101010101010101ull, kHighs = 0x8080808080808080ull;

std::uint64_t load8(const char* p) {
  std::uint64_t w;
  std::memcpy(&w, p, 8);
  return w;
}

// Whether any of the 8 bytes is below 0x20, a quote, a backslash or from 0x80 up.
bool needs_escape(std::uint64_t w) {
  const std::uint64_t quote = w ^ (kOnes * '"'), slash = w ^ (kOnes * '\\');
  return ((((w - kOnes * 0x20) | (quote - kOnes) | (slash - kOnes)) & ~w) | w) & kHighs;
}

// The code point of the letter that starts at s[i] and its length in bytes. The text was checked as
// UTF-8 (by utf8_error) before it got here, so only a letter cut off by the end is refused (length 0).
std::pair<char32_t, size_t> decode_utf8(std::string_view s, size_t i) {
  const auto c = static_cast<unsigned char>(s[i]);
  const size_t n = c >= 0xf0 ? 4 : c >= 0xe0 ? 3 : 2;
  if (i + n > s.size()) return {0, 0};
  char32_t cp = c & (0x7f >> n);
  for (size_t k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3f);
  return {cp, n};
}

}  // namespace

// Text beyond ASCII is written as \u escapes: an answer of ASCII alone stays a one-byte string in
// WebKit on its way to the page, while a single other character makes all of it two-byte, which
// took twice as long to cross and to parse.
void append_json_string(std::string& out, std::string_view s) {
  static constexpr char kHex[] = "0123456789abcdef";
  const auto u16 = [&](unsigned v) {
    const char esc[6] = {'\\', 'u', kHex[v >> 12], kHex[(v >> 8) & 15], kHex[(v >> 4) & 15], kHex[v & 15]};
    out.append(esc, 6);
  };
  out += '"';
  size_t i = 0;
  // Most texts need no escape at all: skip them eight bytes at a time.
  while (i + 8 <= s.size() && !needs_escape(load8(s.data() + i))) i += 8;
  size_t run = 0;  // start of the stretch that needs no escape
  for (; i < s.size(); ++i) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c >= 0x20 && c < 0x80 && c != '"' && c != '\\') continue;
    if (c >= 0x80) {
      const auto [cp, n] = decode_utf8(s, i);
      if (n == 0) continue;
      out.append(s.data() + run, i - run);
      if (cp < 0x10000) {
        u16(cp);
      } else {
        u16(0xd800 + ((cp - 0x10000) >> 10));
        u16(0xdc00 + ((cp - 0x10000) & 0x3ff));
      }
      i += n - 1;
      run = i + 1;
      continue;
    }
    out.append(s.data() + run, i - run);
    run = i + 1;
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default: {
        const char esc[6] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 15]};
        out.append(esc, 6);
      }
    }
  }
  out.append(s.data() + run, s.size() - run);
  out += '"';
}

namespace {

bool is_ascii(const unsigned char* p, size_t n) {
  size_t i = 0;
  std::uint64_t any = 0;
  for (; i + 8 <= n; i += 8) any |= load8(reinterpret_cast<const char*>(p) + i);
  for (; i < n; ++i) any |= p[i];
  return (any & kHighs) == 0;
}

}  // namespace

Result<void> append_column_json(std::string& out, sqlite3_stmt* st, int i) {
  char num[32];
  switch (sqlite3_column_type(st, i)) {
    case SQLITE_INTEGER: {
      auto r = std::to_chars(num, num + sizeof num, static_cast<std::int64_t>(sqlite3_column_int64(st, i)));
      out.append(num, r.ptr);
      return {};
    }
    case SQLITE_FLOAT: {
      double d = sqlite3_column_double(st, i);
      if (!std::isfinite(d)) {
        out += "null";
        return {};
      }
      // Shortest text that reads back as the same double.
      auto r = std::to_chars(num, num + sizeof num, d);
      out.append(num, r.ptr);
      return {};
    }
    case SQLITE_TEXT: {
      const auto* p = sqlite3_column_text(st, i);
      size_t n = static_cast<size_t>(sqlite3_column_bytes(st, i));
      if (!p && n == 0) {
        out += "\"\"";
        return {};
      }
      if (!p) return fail(sqlite3_errmsg(sqlite3_db_handle(st)));
      if (!is_ascii(p, n)) {
        std::string err = utf8_error(p, n);
        if (!err.empty()) return fail(err);
      }
      append_json_string(out, std::string_view(reinterpret_cast<const char*>(p), n));
      return {};
    }
    case SQLITE_BLOB: {
      const auto* p = static_cast<const std::uint8_t*>(sqlite3_column_blob(st, i));
      size_t n = static_cast<size_t>(sqlite3_column_bytes(st, i));
      out += '"';
      out += to_hex(std::span<const std::uint8_t>(p, p ? n : 0));
      out += '"';
      return {};
    }
    default:
      out += "null";
      return {};
  }
}

}  // namespace tallowind::db
