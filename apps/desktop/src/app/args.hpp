#pragma once
// Extraction of one command's arguments from its JSON object, with the bridge's error texts.
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "app/result.hpp"

namespace tallowind::app {

class Args {
 public:
  // args must be a JSON object (checked by the bridge before a command sees it).
  Args(std::string_view command, const nlohmann::json& args) : command_(command), args_(args) {}

  Result<std::string> required_string(std::string_view key) const;
  Result<double> required_number(std::string_view key) const;
  // Points into the arguments: a large array is not copied.
  Result<const nlohmann::json*> required_array(std::string_view key) const;
  // Absent or null counts as not given.
  Result<std::optional<std::string>> optional_string(std::string_view key) const;

 private:
  Error missing(std::string_view key) const;
  Error mismatch(std::string_view key, const nlohmann::json& value, std::string_view expected) const;
  const nlohmann::json* lookup(std::string_view key) const;

  std::string command_;
  const nlohmann::json& args_;
};

// How a JSON value is named in a type mismatch: "integer `5`", "string \"x\"", "null", ...
std::string describe_json(const nlohmann::json& value);

// The error for a call whose arguments are not a JSON object.
std::string not_an_object_error(std::string_view command, const nlohmann::json& value);

}  // namespace tallowind::app
