#include "shell/plugins/support.hpp"

#include <cstring>

#include <openssl/rand.h>

namespace tallowind::shell::plugins {

Error command_not_found(std::string_view plugin, std::string_view command) {
  return fail("Command " + std::string(plugin) + "|" + std::string(command) + " not found");
}

std::string describe_json(const json& v) {
  switch (v.type()) {
    case json::value_t::null: return "null";
    case json::value_t::boolean: return std::string("boolean `") + (v.get<bool>() ? "true" : "false") + "`";
    case json::value_t::number_integer:
    case json::value_t::number_unsigned: return "integer `" + v.dump() + "`";
    case json::value_t::number_float: return "floating point `" + v.dump() + "`";
    case json::value_t::string: {
      std::string s = v.get<std::string>();
      if (s.size() > 40) s = s.substr(0, 40) + "...";
      return "string " + json(s).dump();
    }
    case json::value_t::array: return "sequence";
    case json::value_t::object: return "map";
    default: return "value";
  }
}

Error Args::missing(const char* key) const {
  return fail("invalid args `" + std::string(key) + "` for command `" + command_ + "`: command " + command_ +
              " missing required key " + key);
}

Error Args::mistyped(const char* key, const json& got, std::string_view expected) const {
  return fail("invalid args `" + std::string(key) + "` for command `" + command_ + "`: invalid type: " +
              describe_json(got) + ", expected " + std::string(expected));
}

const json* Args::find(const char* key) const {
  if (!args_.is_object()) return nullptr;
  auto it = args_.find(key);
  if (it == args_.end() || it->is_null()) return nullptr;
  return &*it;
}

Result<std::string> Args::string(const char* key) const {
  if (args_.is_object()) {
    auto it = args_.find(key);
    if (it != args_.end() && !it->is_null()) {
      if (!it->is_string()) return mistyped(key, *it, "a string");
      return it->get<std::string>();
    }
    if (it != args_.end()) return mistyped(key, *it, "a string");
  }
  return missing(key);
}

Result<std::optional<std::string>> Args::opt_string(const char* key) const {
  const json* v = find(key);
  if (!v) return std::optional<std::string>{};
  if (!v->is_string()) return mistyped(key, *v, "a string");
  return std::optional<std::string>{v->get<std::string>()};
}

Result<bool> Args::opt_bool(const char* key, bool fallback) const {
  const json* v = find(key);
  if (!v) return fallback;
  if (!v->is_boolean()) return mistyped(key, *v, "a boolean");
  return v->get<bool>();
}

Result<std::int64_t> Args::integer(const char* key) const {
  auto v = opt_integer(key);
  if (!v) return Error{v.error()};
  if (!v.value()) return missing(key);
  return *v.value();
}

Result<std::optional<std::int64_t>> Args::opt_integer(const char* key) const {
  const json* v = find(key);
  if (!v) return std::optional<std::int64_t>{};
  if (v->is_number_integer()) return std::optional<std::int64_t>{v->get<std::int64_t>()};
  if (v->is_number_unsigned() && v->get<std::uint64_t>() <= INT64_MAX)
    return std::optional<std::int64_t>{static_cast<std::int64_t>(v->get<std::uint64_t>())};
  return mistyped(key, *v, "an integer");
}

Result<std::string> Args::bytes(const char* key) const {
  auto text = string(key);
  if (!text) return Error{text.error()};
  auto decoded = base64_decode(text.value());
  if (!decoded) return fail("invalid args `" + std::string(key) + "` for command `" + command_ + "`: not standard base64 text");
  return std::move(*decoded);
}

namespace {
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int sextet(unsigned char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}
}  // namespace

std::string base64_encode(std::string_view in) {
  std::string out;
  out.reserve((in.size() + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 3 <= in.size(); i += 3) {
    unsigned v = (unsigned char)in[i] << 16 | (unsigned char)in[i + 1] << 8 | (unsigned char)in[i + 2];
    out += kAlphabet[v >> 18];
    out += kAlphabet[(v >> 12) & 63];
    out += kAlphabet[(v >> 6) & 63];
    out += kAlphabet[v & 63];
  }
  if (std::size_t rest = in.size() - i) {
    unsigned v = (unsigned char)in[i] << 16 | (rest == 2 ? (unsigned char)in[i + 1] << 8 : 0);
    out += kAlphabet[v >> 18];
    out += kAlphabet[(v >> 12) & 63];
    out += rest == 2 ? kAlphabet[(v >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

std::optional<std::string> base64_decode(std::string_view in) {
  if (in.size() % 4 != 0) return std::nullopt;
  std::string out;
  out.reserve(in.size() / 4 * 3);
  for (std::size_t i = 0; i < in.size(); i += 4) {
    bool last = i + 4 == in.size();
    int a = sextet(in[i]), b = sextet(in[i + 1]);
    int c = in[i + 2] == '=' && last && in[i + 3] == '=' ? -2 : sextet(in[i + 2]);
    int d = in[i + 3] == '=' && last ? -2 : sextet(in[i + 3]);
    if (a < 0 || b < 0 || c == -1 || d == -1) return std::nullopt;
    out += static_cast<char>(a << 2 | b >> 4);
    if (c == -2) {
      if (b & 15) return std::nullopt;  // non-canonical padding bits
      break;
    }
    out += static_cast<char>((b & 15) << 4 | c >> 2);
    if (d == -2) {
      if (c & 3) return std::nullopt;
      break;
    }
    out += static_cast<char>((c & 3) << 6 | d);
  }
  return out;
}

std::string os_error(int err) {
  return std::string(std::strerror(err)) + " (os error " + std::to_string(err) + ")";
}

std::string random_hex(std::size_t n) {
  std::string raw(n, '\0');
  if (RAND_bytes(reinterpret_cast<unsigned char*>(raw.data()), static_cast<int>(n)) != 1)
    g_error("no random bytes from the system");  // nothing sound can go on without them
  static constexpr char hex[] = "0123456789abcdef";
  std::string out;
  for (unsigned char c : raw) {
    out += hex[c >> 4];
    out += hex[c & 15];
  }
  return out;
}

}  // namespace tallowind::shell::plugins
