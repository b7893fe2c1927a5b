/*
 * Turns one command's JSON arguments into typed values, or into an error text that names the
 * command and the key. The getters share one path: lookup finds the value, a type test accepts or
 * rejects it, and missing or mismatch words the failure. Args holds a reference to the JSON, so
 * that object must outlive both the Args and any array pointer it hands out.
 */
#include "app/args.hpp"

namespace tallowind::app {

namespace {
// For key `sql` of command `db_query` this gives "invalid args `sql` for command `db_query`: ",
// and the caller appends the reason.
std::string prefix(std::string_view command, std::string_view key) {
  return "invalid args `" + std::string(key) + "` for command `" + std::string(command) + "`: ";
}
}  // namespace

std::string describe_json(const nlohmann::json& v) {
  switch (v.type()) {
    case nlohmann::json::value_t::null: return "null";
    case nlohmann::json::value_t::boolean: return std::string("boolean `") + (v.get<bool>() ? "true" : "false") + "`";
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned: return "integer `" + v.dump() + "`";
    case nlohmann::json::value_t::number_float: return "floating point `" + v.dump() + "`";
    case nlohmann::json::value_t::string: {
      std::string s = v.get<std::string>();
      // The cut counts bytes, so a 70-byte string shows its first 64 and then the dots. It can
      // fall inside a UTF-8 character.
      if (s.size() > 64) s = s.substr(0, 64) + "...";
      // Dumping the string again adds the quotes and escapes. The replace handler matters because
      // the default one throws on invalid UTF-8, which the cut above can produce.
      return "string " + nlohmann::json(s).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    }
    case nlohmann::json::value_t::array: return "sequence";
    case nlohmann::json::value_t::object: return "map";
    default: return "value";
  }
}

std::string not_an_object_error(std::string_view command, const nlohmann::json& value) {
  return "invalid args for command `" + std::string(command) + "`: invalid type: " + describe_json(value) +
         ", expected a map of arguments";
}

const nlohmann::json* Args::lookup(std::string_view key) const {
  // Arguments that are not an object behave like an empty one: required keys are reported missing
  // and optional ones count as absent.
  if (!args_.is_object()) return nullptr;
  auto it = args_.find(key);
  return it == args_.end() ? nullptr : &*it;
}

Error Args::missing(std::string_view key) const {
  return fail(prefix(command_, key) + "command " + command_ + " missing required key " + std::string(key));
}

Error Args::mismatch(std::string_view key, const nlohmann::json& v, std::string_view expected) const {
  return fail(prefix(command_, key) + "invalid type: " + describe_json(v) + ", expected " + std::string(expected));
}

Result<std::string> Args::required_string(std::string_view key) const {
  const auto* v = lookup(key);
  if (!v) return missing(key);
  // A key that is present but null ends up here as a type mismatch, not as a missing key.
  if (!v->is_string()) return mismatch(key, *v, "a string");
  return v->get<std::string>();
}

Result<double> Args::required_number(std::string_view key) const {
  const auto* v = lookup(key);
  if (!v) return missing(key);
  // Integers pass too, so 52 is returned as 52.0. Integers beyond 2^53 can lose precision in the
  // conversion.
  if (!v->is_number()) return mismatch(key, *v, "f64");
  return v->get<double>();
}

Result<const nlohmann::json*> Args::required_array(std::string_view key) const {
  const auto* v = lookup(key);
  if (!v) return missing(key);
  if (!v->is_array()) return mismatch(key, *v, "a sequence");
  return v;
}

Result<std::optional<std::string>> Args::optional_string(std::string_view key) const {
  const auto* v = lookup(key);
  if (!v || v->is_null()) return std::optional<std::string>{};
  if (!v->is_string()) return mismatch(key, *v, "a string or null");
  return std::optional<std::string>{v->get<std::string>()};
}

}  // namespace tallowind::app
