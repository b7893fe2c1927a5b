#pragma once
// Small pieces every plugin uses: argument reading with the shell's error texts, GLib
// ownership helpers and base64 for bytes on the bridge.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <glib-object.h>
#include <nlohmann/json.hpp>

#include "app/result.hpp"

namespace tallowind::shell::plugins {

using nlohmann::json;

// "Command <plugin>|<command> not found", the answer to a command a plugin does not have.
Error command_not_found(std::string_view plugin, std::string_view command);

// Reads one call's arguments. Failures carry the shell's argument error, which names the key
// and the command, so the page can tell which argument was wrong.
class Args {
 public:
  Args(std::string_view command, const json& args) : command_(command), args_(args) {}

  Result<std::string> string(const char* key) const;
  Result<std::optional<std::string>> opt_string(const char* key) const;
  Result<bool> opt_bool(const char* key, bool fallback) const;
  Result<std::int64_t> integer(const char* key) const;
  Result<std::optional<std::int64_t>> opt_integer(const char* key) const;
  // Bytes sent as standard base64 text.
  Result<std::string> bytes(const char* key) const;
  // The value under key when present and not null, else nullptr.
  const json* find(const char* key) const;

  Error missing(const char* key) const;
  Error mistyped(const char* key, const json& got, std::string_view expected) const;

 private:
  std::string command_;
  const json& args_;
};

// How the argument error describes a JSON value of the wrong type.
std::string describe_json(const json& value);

std::string base64_encode(std::string_view bytes);
// Standard alphabet with padding; anything else (whitespace included) is refused.
std::optional<std::string> base64_decode(std::string_view text);

struct GObjectUnref {
  void operator()(gpointer p) const {
    if (p) g_object_unref(p);
  }
};
template <class T>
using GObj = std::unique_ptr<T, GObjectUnref>;

struct GErrorFree {
  void operator()(GError* e) const {
    if (e) g_error_free(e);
  }
};
using GErr = std::unique_ptr<GError, GErrorFree>;

struct GFreeDeleter {
  void operator()(gpointer p) const { g_free(p); }
};
using GStr = std::unique_ptr<char, GFreeDeleter>;

// The OS error text with its number, e.g. "No such file or directory (os error 2)".
std::string os_error(int err);

// Lower-case hex of n random bytes from the system's CSPRNG.
std::string random_hex(std::size_t n);

}  // namespace tallowind::shell::plugins
