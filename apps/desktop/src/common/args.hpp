#pragma once
// Reading one call's arguments from its JSON object, with the bridge's error texts; one reader
// for the program's own commands, the shell's modules and the plugins.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "common/result.hpp"

namespace tallowind {

// "Command <name> not found", the answer to a command nobody has.
Error command_not_found(std::string_view name);

// How an argument error names a JSON value: "integer `5`", "string \"x\"", "null", ... A long
// string is shortened at a letter's boundary, so the text is always valid UTF-8.
std::string describe_json(const nlohmann::json& value);

// The error for a call whose arguments are not a JSON object.
std::string not_an_object_error(std::string_view command, const nlohmann::json& value);

// "invalid args `<key>` for command `<command>`: <reason>", the error of one argument (key may be
// a path: "params[2]", "statements[0].sql"); without a key, of the arguments as a whole. The page
// tells an argument the host could not read from a failed database by this start.
std::string invalid_arg(std::string_view command, std::string_view key, std::string_view reason);

// A call's arguments (JSON text) as a value tree; an unreadable value is named by its path.
Result<nlohmann::json> read_args(std::string_view command, std::string_view text);

class Args {
 public:
  // `command` is how errors name the call; args need not be an object (then every key is missing).
  Args(std::string_view command, const nlohmann::json& args) : command_(command), args_(args) {}

  Result<std::string> string(std::string_view key) const;
  // Absent or null counts as not given.
  Result<std::optional<std::string>> opt_string(std::string_view key, std::string_view expected = "a string") const;
  Result<double> number(std::string_view key) const;
  Result<bool> opt_bool(std::string_view key, bool fallback) const;
  Result<std::int64_t> integer(std::string_view key) const;
  Result<std::optional<std::int64_t>> opt_integer(std::string_view key) const;
  // Points into the arguments: a large array is not copied.
  Result<const nlohmann::json*> array(std::string_view key) const;
  // Bytes sent as standard base64 text.
  Result<std::string> bytes(std::string_view key) const;
  // The value under key when present and not null, else nullptr.
  const nlohmann::json* find(std::string_view key) const;

  Error missing(std::string_view key) const;
  Error mistyped(std::string_view key, const nlohmann::json& got, std::string_view expected) const;

 private:
  const nlohmann::json* lookup(std::string_view key) const;

  std::string command_;
  const nlohmann::json& args_;
};

}  // namespace tallowind
